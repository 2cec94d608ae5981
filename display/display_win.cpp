#include "display/display_win.h"

#include "base/handles_win.h"

namespace tessaly {

bool DisplayInfo::findSecondaryMonitor() {
  secondaryMonitors_.clear();
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM context) noexcept -> BOOL {
        auto* self = reinterpret_cast<DisplayInfo*>(context);
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (GetMonitorInfoW(monitor, &info) && info.dwFlags == 0) {
          const RECT& r = info.rcMonitor;
          try {
            self->secondaryMonitors_.push_back(
                Rect{r.left, r.top, r.right - r.left, r.bottom - r.top});
          } catch (...) {
            return FALSE;  // out of memory: the monitors seen so far get a backdrop
          }
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(this));
  return found();
}

std::vector<Rect> allMonitors() {
  std::vector<Rect> monitors;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR, HDC, LPRECT r, LPARAM context) noexcept -> BOOL {
        try {
          reinterpret_cast<std::vector<Rect>*>(context)->push_back(
              Rect{r->left, r->top, r->right - r->left, r->bottom - r->top});
        } catch (...) {
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  if (monitors.empty()) {
    monitors.push_back(Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  }
  return monitors;
}

ScaleMeasures readScaleMeasures() {
  ScreenDc dc;
  ScaleMeasures m;
  if (dc.get()) {
    m.desktopHorzRes = GetDeviceCaps(dc.get(), DESKTOPHORZRES);
    m.horzRes = GetDeviceCaps(dc.get(), HORZRES);
    m.logPixelsX = GetDeviceCaps(dc.get(), LOGPIXELSX);
  }
  return m;
}

void queryDisplayMode(int index, DisplayMode& mode) {
  DISPLAY_DEVICEW device{};
  device.cb = sizeof(device);
  if (!EnumDisplayDevicesW(nullptr, static_cast<DWORD>(index), &device,
                           EDD_GET_DEVICE_INTERFACE_NAME)) {
    return;
  }
  DEVMODEW devMode{};
  devMode.dmSize = sizeof(devMode);
  if (!EnumDisplaySettingsW(device.DeviceName, ENUM_CURRENT_SETTINGS, &devMode)) return;
  mode.bitsPerPixel = static_cast<int>(devMode.dmBitsPerPel);
  mode.width = static_cast<int>(devMode.dmPelsWidth);
  mode.height = static_cast<int>(devMode.dmPelsHeight);
  mode.frequency = static_cast<int>(devMode.dmDisplayFrequency);
}

}  // namespace tessaly
