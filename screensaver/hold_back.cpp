#include "screensaver/hold_back.h"

namespace tessaly {

SessionAction sessionChanged(Presence& presence, SessionEvent event, bool clockUp,
                             bool gateClosed) {
  const bool wasAway = presence.away();
  switch (event) {
    case SessionEvent::kLock:
      presence.locked = true;
      break;
    case SessionEvent::kUnlock:
      presence.locked = false;
      break;
    case SessionEvent::kDisconnect:
      presence.disconnected = true;
      break;
    case SessionEvent::kReconnect:
      presence.disconnected = false;
      break;
  }
  if (!wasAway || presence.away() || !clockUp) return SessionAction::kNothing;
  return gateClosed ? SessionAction::kAskPassword : SessionAction::kLeaveWithoutPrompt;
}

bool clockSeen(const Presence& presence) {
  return !presence.away() && !presence.displayOff;
}

}  // namespace tessaly
