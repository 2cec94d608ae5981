// Whether input the system saw without a hook call since means that the
// system has removed the hooks.
#include <gtest/gtest.h>

#include <cstdint>

#include "gate/hook_watch.h"

namespace tessaly {
namespace {

TEST(HookWatch, InputUnseenByTheHooksPastTheSlackMeansTheyAreGone) {
  const struct {
    const char* what;
    std::uint32_t hookCall;
    std::uint32_t lastInput;
    std::uint32_t now;
    bool lost;
  } cases[] = {
      {"the hook saw the last input", 10000, 9990, 12000, false},
      {"no input since the hook's call", 10000, 8000, 30000, false},
      {"input just before the hook ran", 10000, 9600, 10100, false},
      {"input after the hook's last call, too fresh to judge", 10000, 19990, 20000, false},
      {"input a second after the hook's last call", 10000, 11000, 11300, true},
      {"input long after the hook's last call", 10000, 50000, 50250, true},
      {"across the tick count's wrap, seen", 0xFFFFFF00u, 0xFFFFFEF0u, 0x100, false},
      {"across the tick count's wrap, unseen", 0xFFFFFF00u, 0x300, 0x500, true},
  };
  for (const auto& c : cases) {
    HookWatch watch;
    watch.hookCalled(c.hookCall);
    EXPECT_EQ(watch.hookLost(c.lastInput, c.now), c.lost) << c.what;
  }
  // Installed again: the input before the new hooks tells nothing.
  HookWatch watch;
  watch.hookCalled(1000);
  ASSERT_TRUE(watch.hookLost(5000, 5300));
  watch.installed(5300);
  EXPECT_FALSE(watch.hookLost(5000, 5600));
}

}  // namespace
}  // namespace tessaly
