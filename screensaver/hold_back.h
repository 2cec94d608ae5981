// Whether the clock may come up by itself, and what a session change does to a
// clock that is up. Nobody is watching a locked or disconnected session or a
// display the power plan has turned off, and somebody is watching a film, a
// slide show or a video call even though they give no input. Portable: the
// Windows side reports the session and display messages and the system's
// execution state.
#pragma once

#include <string_view>

#include "screensaver/full_screen.h"

namespace tessaly {

// What the session and power messages have said so far. A remote session can
// be locked and disconnected at once; it is back only when both have ended.
struct Presence {
  bool locked = false;
  bool disconnected = false;
  bool displayOff = false;
  bool away() const { return locked || disconnected; }
};

enum class IdleVerdict {
  kEnter,  // the idle entry comes as the activity monitor decided
  kHold,   // no entry, and the idle time starts from 0 once the reason is gone
};

// Why the idle entry, once due, is held back, in the words of the log; empty
// when it is not. Nobody to show the clock to (locked, disconnected, display
// off) always holds it; other programs' full-screen content or a
// display-required power request hold it only with 全屏免打扰 on, and the scene
// is asked for only then. Manual entries never come here.
template <typename SceneSource>
std::string_view holdBackReason(const Presence& presence, bool doNotDisturb, SceneSource&& scene) {
  if (presence.locked) return "session locked";
  if (presence.disconnected) return "session disconnected";
  if (presence.displayOff) return "display off";
  if (!doNotDisturb) return {};
  const FullScreenScene seen = scene();
  if (busyWithFullScreen(seen)) return "another program full screen (全屏免打扰)";
  if (seen.displayRequired) return "a program keeps the display on (全屏免打扰)";
  return {};
}

template <typename SceneSource>
IdleVerdict idleVerdict(const Presence& presence, bool doNotDisturb, SceneSource&& scene) {
  return holdBackReason(presence, doNotDisturb, scene).empty() ? IdleVerdict::kEnter
                                                               : IdleVerdict::kHold;
}

enum class SessionEvent { kLock, kUnlock, kDisconnect, kReconnect };

enum class SessionAction {
  kNothing,
  // The clock leaves without its password prompt: whoever unlocked Windows
  // has already proved who they are.
  kLeaveWithoutPrompt,
};

// Applies `event` to `presence`. A clock up when the session comes back
// (neither locked nor disconnected any more) leaves; the idle time then counts from 0, which
// the caller does for every return to an active session.
SessionAction sessionChanged(Presence& presence, SessionEvent event, bool clockUp);

// Whether anything of the clock should be drawn: a locked or disconnected
// session and a dark display show nothing.
bool clockSeen(const Presence& presence);

}  // namespace tessaly
