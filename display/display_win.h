// Display queries: the non-primary monitor, the scale measures and the current
// display mode of a device.
#pragma once

#include <windows.h>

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
  // Records the last non-primary monitor in enumeration order; true when one was seen.
  bool findSecondaryMonitor();
  bool found() const { return found_; }
  int monitorWidth() const {
    return secondaryMonitor_.rcMonitor.right - secondaryMonitor_.rcMonitor.left;
  }
  int monitorHeight() const {
    return secondaryMonitor_.rcMonitor.bottom - secondaryMonitor_.rcMonitor.top;
  }
  const MONITORINFO& secondaryMonitor() const { return secondaryMonitor_; }

  // Moves a window with x shifted by the recorded monitor's left edge; y is not shifted.
  void placeOnMonitor(HWND window, int x, int y, int width, int height, bool repaint) const;

 private:
  bool found_ = false;
  HMONITOR monitor_ = nullptr;
  MONITORINFO secondaryMonitor_{};
};

ScaleMeasures readScaleMeasures();
// Fills `mode` from device `index`; leaves it untouched on any failure.
void queryDisplayMode(int index, DisplayMode& mode);

}  // namespace tessaly
