/*
 * Tracks whether the session is away and judges battery power and visibility from plain values
 * passed in.
 */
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
  // Only the step from away to back acts: when locked and disconnected, the unlock alone yields
  // kNothing and the later reconnect decides.
  if (!wasAway || presence.away() || !clockUp) return SessionAction::kNothing;
  return gateClosed ? SessionAction::kAskPassword : SessionAction::kLeaveWithoutPrompt;
}

bool onBattery(const PowerStatus& power) {
  constexpr int kNoSystemBattery = 128;
  constexpr int kUnknown = 255;
  if (power.acLine != 0) return false;
  // 255 is tested first because it contains bit 128 and would otherwise read as no battery.
  return power.batteryFlag == kUnknown || (power.batteryFlag & kNoSystemBattery) == 0;
}

bool clockSeen(const Presence& presence) {
  return !presence.away() && !presence.displayOff;
}

}  // namespace tessaly
