// Display queries: the non-primary monitors, the scale measures and the
// current display mode of a device.
#pragma once

#include <windows.h>

#include <vector>

#include "display/geometry.h"

namespace tessaly {

struct DisplayMode {
  int bitsPerPixel = 0;
  int width = 0;
  int height = 0;
  int frequency = 0;
};

class DisplayInfo {
 public:
  // Records every non-primary monitor, in enumeration order; true when one was seen.
  bool findSecondaryMonitor();
  bool found() const { return !secondaryMonitors_.empty(); }
  // Their monitor rectangles.
  const std::vector<Rect>& secondaryMonitors() const { return secondaryMonitors_; }

 private:
  std::vector<Rect> secondaryMonitors_;
};

// Every monitor's rectangle, in enumeration order; the whole screen when the
// system lists none.
std::vector<Rect> allMonitors();

ScaleMeasures readScaleMeasures();
// Fills `mode` from device `index`; leaves it untouched on any failure.
void queryDisplayMode(int index, DisplayMode& mode);

}  // namespace tessaly
