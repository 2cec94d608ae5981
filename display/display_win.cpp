#include "display/display_win.h"

#include "base/dpi_win.h"

namespace tessaly {

std::vector<Monitor> monitorList() {
  std::vector<Monitor> monitors;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM context) noexcept -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (!GetMonitorInfoW(monitor, &info)) return TRUE;
        const RECT& r = info.rcMonitor;
        try {
          reinterpret_cast<std::vector<Monitor>*>(context)->push_back(
              Monitor{Rect{r.left, r.top, r.right - r.left, r.bottom - r.top},
                      (info.dwFlags & MONITORINFOF_PRIMARY) != 0, monitorDpi(monitor)});
        } catch (...) {
          return FALSE;  // out of memory: the monitors seen so far are covered
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  if (monitors.empty()) {
    monitors.push_back(
        Monitor{Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, true,
                monitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY))});
  }
  return monitors;
}

std::vector<Rect> allMonitors() {
  std::vector<Rect> rects;
  for (const Monitor& monitor : monitorList()) rects.push_back(monitor.rect);
  return rects;
}

}  // namespace tessaly
