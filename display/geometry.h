// Screen measurements and the layout of the full-screen windows, as plain
// arithmetic. Sizes are computed in double precision and truncated toward zero.
#pragma once

#include <vector>

#include "base/rect.h"

namespace tessaly {

struct ScaleMeasures {
  int desktopHorzRes = 0;  // DESKTOPHORZRES: physical width
  int horzRes = 0;         // HORZRES: width as this process sees it
  int logPixelsX = 0;      // LOGPIXELSX
};

// Percentage from the ratio of physical to logical width.
int widthRatioPercent(const ScaleMeasures& m);
// Percentage from the logical DPI against 96.
int dpiPercent(const ScaleMeasures& m);

// The display scale in percent, or 0 when the two measures disagree and
// neither reads 100.
int scalePercentOf(const ScaleMeasures& m);

// The factor the window sizes are divided by. When scalePercentOf is 0 the
// width ratio is used: the layouts turn the display mode's physical size into
// this process's coordinates, and that ratio is exactly the conversion the
// system applies to a process that declares no DPI awareness. A factor that is
// not positive would give windows of no or negative size, so 1 stands in.
double scaleFactorOf(const ScaleMeasures& m);

struct ControlSize {
  int width = 0;
  int height = 0;
};

// Centres a control of the given size in a window of size W x H.
Rect centred(int windowWidth, int windowHeight, ControlSize control);

struct LoadingLayout {
  Rect window;
  Rect loadingLabel;
  Rect closeButton;
  Rect hintLabel;
};

// ClockWindow from the display mode: width and height divided by the scale (a
// process that declares no DPI awareness sees the screen that much smaller in
// both directions), "Loading" centred, the close button 30 px below it and the hint 10 px to the
// right of the button.
LoadingLayout layoutClock(int displayWidth, int displayHeight, double scaleFactor,
                          ControlSize label, ControlSize button, ControlSize hint);

// A backdrop before it is moved to its monitor.
Rect layoutBackdrop(int displayWidth, int displayHeight, double scaleFactor);

// Where the backdrops go, from the monitor rectangles of the non-primary
// monitors in enumeration order: one backdrop per monitor, on the monitor's
// own rectangle, whatever the arrangement (above, below or left of the
// primary, negative coordinates). The maximise that follows picks the monitor
// the window overlaps most, so anything short of the whole rectangle can land
// a backdrop on a neighbour. With no non-primary monitor
// there is still one backdrop, of no size at (0, 0), which the maximise
// spreads over the primary monitor.
std::vector<Rect> backdropPlacements(const std::vector<Rect>& nonPrimaryMonitors);

}  // namespace tessaly
