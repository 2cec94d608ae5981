// A lock or unlock message that the session's own state contradicts changes
// nothing; one the system cannot check stands.
#include <gtest/gtest.h>

#include "screensaver/session_check.h"

namespace tessaly {
namespace {

TEST(SessionCheck, AMessageTheSessionContradictsIsIgnored) {
  using E = SessionEvent;
  using S = SessionLockState;
  const struct {
    const char* what;
    E event;
    S state;
    bool stands;
  } cases[] = {
      {"a lock, the session locked", E::kLock, S::kLocked, true},
      {"a lock posted while the session is unlocked", E::kLock, S::kUnlocked, false},
      {"a lock, the state not to be had", E::kLock, S::kUnknown, true},
      {"an unlock, the session unlocked", E::kUnlock, S::kUnlocked, true},
      {"an unlock posted while the session is locked", E::kUnlock, S::kLocked, false},
      {"an unlock, the state not to be had", E::kUnlock, S::kUnknown, true},
      {"a disconnect", E::kDisconnect, S::kUnlocked, true},
      {"a reconnect", E::kReconnect, S::kLocked, true},
  };
  for (const auto& c : cases) EXPECT_EQ(sessionMessageStands(c.event, c.state), c.stands) << c.what;
}

}  // namespace
}  // namespace tessaly
