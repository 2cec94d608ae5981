// Whether the clock may come up by itself, and what a session change does to a
// clock that is up. Nobody is watching a locked or disconnected session or a
// display the power plan has turned off, somebody is watching a film, a slide
// show or a video call even though they give no input, and a laptop on battery
// is left alone when the user asks for it. Portable: the Windows side reports
// the session and display messages, the system's execution state and its
// power supply.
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
// is asked for only then. Manual entries never come here. Battery power, the
// last reason, is batteryVerdict's.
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

// What the system says of its power supply (GetSystemPowerStatus's
// ACLineStatus and BatteryFlag, in their own numbers).
struct PowerStatus {
  int acLine = 1;         // 0 offline, 1 online, 255 unknown
  int batteryFlag = 255;  // bit 128: no system battery; 255 unknown
};

// Running on battery: the mains are reported off and no "no system battery"
// flag says otherwise. A desktop without a battery, or a system that cannot
// tell whether the mains are on, is not.
bool onBattery(const PowerStatus& power);

// With 电池时不启动 on, a laptop on battery is left alone: the idle entry is
// held, and the idle time starts from 0 once it is plugged in again. The power
// status is asked for only with the setting on.
template <typename PowerSource>
IdleVerdict batteryVerdict(bool holdOnBattery, PowerSource&& power) {
  return holdOnBattery && onBattery(power()) ? IdleVerdict::kHold : IdleVerdict::kEnter;
}

enum class SessionEvent { kLock, kUnlock, kDisconnect, kReconnect };

enum class SessionAction {
  kNothing,
  // The clock leaves without its password prompt: nothing of ours stood
  // between the desktop and whoever unlocked Windows.
  kLeaveWithoutPrompt,
  // The clock stays up behind its password and the prompt opens at once:
  // an account that signs in without a password of Windows' own would
  // otherwise open the gate with Win+L and "Sign in".
  kAskPassword,
};

// Applies `event` to `presence`. A clock up when the session comes back
// (neither locked nor disconnected any more) leaves, or, behind its password
// (`gateClosed`), asks for it; the idle time then counts from 0, which the
// caller does for every return to an active session.
SessionAction sessionChanged(Presence& presence, SessionEvent event, bool clockUp, bool gateClosed);

// Whether anything of the clock should be drawn: a locked or disconnected
// session and a dark display show nothing.
bool clockSeen(const Presence& presence);

}  // namespace tessaly
