#include "display/display_win.h"

#include "app/handles_win.h"

namespace tessaly {

bool DisplayInfo::findSecondaryMonitor() {
  found_ = false;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM context) -> BOOL {
        auto* self = reinterpret_cast<DisplayInfo*>(context);
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (GetMonitorInfoW(monitor, &info) && info.dwFlags == 0) {
          self->found_ = true;
          self->monitor_ = monitor;
          self->secondaryMonitor_ = info;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(this));
  return found_;
}

void DisplayInfo::placeOnMonitor(HWND window, int x, int y, int width, int height,
                                 bool repaint) const {
  MoveWindow(window, x + secondaryMonitor_.rcMonitor.left, y, width, height, repaint);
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
