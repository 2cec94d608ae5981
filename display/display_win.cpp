#include "display/display_win.h"

#include <utility>

#include "base/dpi_win.h"
#include "base/text_win.h"
#include "display/monitor_roles.h"

namespace tessaly {

namespace {

// The monitor's EDID as the display driver stored it under the device's key
// in Enum, else its device interface path; empty when there is neither.
std::string identityOf(const wchar_t* device) {
  DISPLAY_DEVICEW display{};
  display.cb = sizeof(display);
  if (!EnumDisplayDevicesW(device, 0, &display, EDD_GET_DEVICE_INTERFACE_NAME)) return {};
  const std::string path = narrow(display.DeviceID);
  if (const auto key = enumKeyOfInterfacePath(path)) {
    const std::wstring parameters =
        L"SYSTEM\\CurrentControlSet\\Enum\\" + widen(*key) + L"\\Device Parameters";
    BYTE edid[512];
    DWORD size = sizeof(edid);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, parameters.c_str(), L"EDID", RRF_RT_REG_BINARY, nullptr,
                     edid, &size) == ERROR_SUCCESS) {
      if (auto id = edidIdentity(std::string_view(reinterpret_cast<const char*>(edid), size))) {
        return std::move(*id);
      }
    }
  }
  return path;
}

}  // namespace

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

std::vector<std::string> monitorIdentities() {
  std::vector<std::string> identities;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM context) noexcept -> BOOL {
        MONITORINFOEXW info{};
        info.cbSize = sizeof(info);
        if (!GetMonitorInfoW(monitor, &info)) return TRUE;
        try {
          reinterpret_cast<std::vector<std::string>*>(context)->push_back(
              identityOf(info.szDevice));
        } catch (...) {
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&identities));
  return identities;
}

std::vector<Rect> allMonitors() {
  std::vector<Rect> rects;
  for (const Monitor& monitor : monitorList()) rects.push_back(monitor.rect);
  return rects;
}

}  // namespace tessaly
