// Whether the user is busy with another program's full-screen content: a
// film, a slide show or a game. Watching produces no input, so while this
// holds (and the user wants it) inactivity does not bring the clock up.
// Portable: the Windows side only gathers the facts into a FullScreenScene.
#pragma once

#include <optional>

namespace tessaly {

// The shell's notification state, numbered as the shell numbers it.
enum class NotificationState {
  kUnknown = 0,  // the query failed
  kNotPresent = 1,
  kBusy = 2,
  kRunningD3dFullScreen = 3,
  kPresentationMode = 4,
  kAcceptsNotifications = 5,
  kQuietTime = 6,
  kApp = 7,
};

struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct ForegroundWindow {
  unsigned long process = 0;  // the process that owns it
  // Shown and not minimised.
  bool visible = false;
  // The shell's desktop, which spans the screen whenever it has the focus.
  bool desktop = false;
  // Its client area in screen coordinates. A maximised window's frame reaches
  // past the monitor's edges, but its caption keeps the client area off the
  // top, so only content that really fills the monitor covers it.
  ScreenRect area;
  // The monitor the window is on.
  ScreenRect monitor;
};

struct FullScreenScene {
  unsigned long ownProcess = 0;
  NotificationState notification = NotificationState::kUnknown;
  std::optional<ForegroundWindow> foreground;  // none: no foreground window
  // Some program holds the display on through SetThreadExecutionState
  // (ES_DISPLAY_REQUIRED with ES_CONTINUOUS), as the system's execution state
  // reports it. Whether that state also counts display-required power
  // requests (PowerSetRequest, what browsers hold for a playing video) is not
  // documented, and no documented call lists other programs' requests
  // without administrator rights: those may go unseen.
  bool displayRequired = false;
};

// True when `area` reaches every edge of `monitor`.
bool coversMonitor(const ScreenRect& area, const ScreenRect& monitor);

// The shell reports a full-screen program, a Direct3D full-screen program or
// presentation mode; or the foreground window is another program's, shown,
// and covers its monitor. The program's own windows never count.
bool busyWithFullScreen(const FullScreenScene& scene);

}  // namespace tessaly
