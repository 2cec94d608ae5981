// The layout of the full-screen windows, as plain arithmetic. Every window is
// per-monitor DPI aware, so rectangles are the monitors' own pixels and only
// the loading screen's controls, drawn for 96 DPI, are scaled by the DPI.
#pragma once

#include <cstddef>
#include <vector>

#include "base/rect.h"

namespace tessaly {

inline constexpr int kBaseDpi = 96;

// A monitor as this process sees it: its rectangle, whether the system calls
// it the primary one, and the DPI windows on it get.
struct Monitor {
  Rect rect;
  bool primary = false;
  int dpi = kBaseDpi;
};

// The primary monitor's index: the one flagged primary, whatever its place in
// the list (the display devices are not listed in any order that puts the
// primary first); else the one whose top-left corner is the origin, where the
// system always puts the primary; else the first. 0 for an empty list.
std::size_t primaryIndex(const std::vector<Monitor>& monitors);

// A length drawn for 96 DPI at `dpi`, rounded to the nearest pixel. A DPI that
// is not positive (nothing measured) leaves it as it is.
int scaledForDpi(int length, int dpi);

struct ControlSize {
  int width = 0;
  int height = 0;
};

ControlSize scaledForDpi(ControlSize size, int dpi);

// Centres a control of the given size in a window of size W x H.
Rect centred(int windowWidth, int windowHeight, ControlSize control);

struct LoadingLayout {
  Rect window;
  Rect loadingLabel;
  Rect closeButton;
  Rect hintLabel;
};

// ClockWindow on a monitor: the monitor's exact rectangle; "Loading" centred,
// the close button 30 px below it and the hint 10 px to the right of the
// button, every size and gap (given for 96 DPI) scaled by the monitor's DPI so
// that the loading screen looks the same at every scale.
LoadingLayout layoutClock(const Monitor& monitor, ControlSize label, ControlSize button,
                          ControlSize hint);

// The loading screen's controls in a window of the given size at `dpi`.
LoadingLayout layoutLoadingScreen(int windowWidth, int windowHeight, int dpi, ControlSize label,
                                  ControlSize button, ControlSize hint);

// Where the backdrops go, from the monitor rectangles of the non-primary
// monitors in enumeration order: one backdrop per monitor, on the monitor's
// own rectangle, whatever the arrangement (above, below or left of the
// primary, negative coordinates). The maximise that follows picks the monitor
// the window overlaps most, so anything short of the whole rectangle can land
// a backdrop on a neighbour. With no non-primary monitor
// there is still one backdrop, of no size at (0, 0), which the maximise
// spreads over the primary monitor.
std::vector<Rect> backdropPlacements(const std::vector<Rect>& nonPrimaryMonitors);

// The rectangles of every monitor but the primary, in list order.
std::vector<Rect> nonPrimaryRects(const std::vector<Monitor>& monitors);

}  // namespace tessaly
