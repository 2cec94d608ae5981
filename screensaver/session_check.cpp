/*
 * Holds back a message only on direct contradiction: lock against kUnlocked, unlock against
 * kLocked; disconnect and reconnect pass whatever the state.
 */
#include "screensaver/session_check.h"

namespace tessaly {

bool sessionMessageStands(SessionEvent event, SessionLockState state) {
  switch (event) {
    case SessionEvent::kLock:
      return state != SessionLockState::kUnlocked;
    case SessionEvent::kUnlock:
      return state != SessionLockState::kLocked;
    case SessionEvent::kDisconnect:
    case SessionEvent::kReconnect:
      return true;
  }
  return false;
}

}  // namespace tessaly
