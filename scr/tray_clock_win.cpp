#include "scr/tray_clock_win.h"

#include <windows.h>

#include "display/clock_window_win.h"

namespace tessaly {

bool trayClockUp() {
  // The tray program keeps its ClockWindow for its whole life and shows it
  // only while the clock is up; the .scr's own windows are of other classes.
  const HWND clock = FindWindowW(ClockWindow::className(), nullptr);
  return clock && IsWindowVisible(clock);
}

}  // namespace tessaly
