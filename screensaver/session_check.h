// Whether a lock or unlock message is what the session did. Any program at our
// level can post WM_WTSSESSION_CHANGE to our windows, and a lock believed
// would leave the clock unseen and unwatched; so the session's own state is
// asked, and a message it contradicts changes nothing.
#pragma once

#include "screensaver/hold_back.h"

namespace tessaly {

enum class SessionLockState {
  kLocked,
  kUnlocked,
  kUnknown,  // the system would not say (an older system, or none to ask)
};

// False when the session's state contradicts `event`; a state the system
// would not give leaves the message standing.
bool sessionMessageStands(SessionEvent event, SessionLockState state);

}  // namespace tessaly
