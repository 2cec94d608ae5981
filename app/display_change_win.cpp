#include "app/display_change_win.h"

namespace tessaly {

bool DisplayChangeFollower::notice(UINT message, WPARAM wParam) {
  const bool change = message == WM_DISPLAYCHANGE || message == WM_DPICHANGED ||
                      (message == WM_SETTINGCHANGE && wParam == SPI_SETWORKAREA);
  if (!change) return false;
  if (noticed_) noticed_();
  if (!settle_.start(kSettleMs, rebuild_)) rebuild_();  // no timer to be had: at once
  return true;
}

}  // namespace tessaly
