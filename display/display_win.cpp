/*
 * Asks Windows about the attached monitors and returns plain lists: rectangles with DPI,
 * identities and names. The lists are matched by index, so monitorList and perMonitor walk the
 * same system enumeration and skip a monitor under the same condition, a failed GetMonitorInfoW.
 * perMonitor carries the walk for identities and names, and identityOf or nameOf answers for one
 * device. Nothing is cached, so lists meant to be used together should be fetched together, with
 * no monitor change in between.
 */
#include "display/display_win.h"

#include <cwchar>
#include <utility>
#include <vector>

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
  // The flag makes DeviceID the device interface path, the form enumKeyOfInterfacePath takes
  // apart.
  if (!EnumDisplayDevicesW(device, 0, &display, EDD_GET_DEVICE_INTERFACE_NAME)) return {};
  const std::string path = narrow(display.DeviceID);
  if (const auto key = enumKeyOfInterfacePath(path)) {
    const std::wstring parameters =
        L"SYSTEM\\CurrentControlSet\\Enum\\" + widen(*key) + L"\\Device Parameters";
    // Room for four 128-byte EDID blocks. A longer value makes the read fail, and the interface
    // path then serves as the identity, as it does when edidIdentity rejects the block.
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

// The friendly name of the monitor shown by the GDI device `device`
// ("\\.\DISPLAY1"), from the active display paths; empty when no path names it.
std::wstring friendlyNameOf(const wchar_t* device) {
  UINT32 pathCount = 0, modeCount = 0;
  if (GetDisplayConfigBufferSizes(QDC_ONLY_ACTIVE_PATHS, &pathCount, &modeCount) != ERROR_SUCCESS) {
    return {};
  }
  std::vector<DISPLAYCONFIG_PATH_INFO> paths(pathCount);
  std::vector<DISPLAYCONFIG_MODE_INFO> modes(modeCount);
  // If the displays change between the two calls, the buffers can be too small; the query then
  // fails and nameOf falls back to the device description.
  if (QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &pathCount, paths.data(), &modeCount, modes.data(),
                         nullptr) != ERROR_SUCCESS) {
    return {};
  }
  // The query may fill fewer entries than were allotted; the blank tail is dropped.
  paths.resize(pathCount);
  for (const DISPLAYCONFIG_PATH_INFO& path : paths) {
    DISPLAYCONFIG_SOURCE_DEVICE_NAME source{};
    source.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME;
    source.header.size = sizeof(source);
    source.header.adapterId = path.sourceInfo.adapterId;
    source.header.id = path.sourceInfo.id;
    if (DisplayConfigGetDeviceInfo(&source.header) != ERROR_SUCCESS ||
        wcscmp(source.viewGdiDeviceName, device) != 0) {
      continue;
    }
    DISPLAYCONFIG_TARGET_DEVICE_NAME target{};
    target.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_TARGET_NAME;
    target.header.size = sizeof(target);
    target.header.adapterId = path.targetInfo.adapterId;
    target.header.id = path.targetInfo.id;
    // A target without a name does not end the search: with mirrored displays several paths share
    // one source, and a later one may have a name.
    if (DisplayConfigGetDeviceInfo(&target.header) == ERROR_SUCCESS &&
        target.monitorFriendlyDeviceName[0] != L'\0') {
      return target.monitorFriendlyDeviceName;
    }
  }
  return {};
}

std::string nameOf(const wchar_t* device) {
  std::wstring name = friendlyNameOf(device);
  if (name.empty()) {
    DISPLAY_DEVICEW display{};
    display.cb = sizeof(display);
    if (EnumDisplayDevicesW(device, 0, &display, 0)) name = display.DeviceString;
  }
  return narrow(name);
}

// Calls `each` with every monitor's GDI device name, in monitorList's order.
template <typename Each>
std::vector<std::string> perMonitor(Each each) {
  // The system's callback is a plain function pointer, so the results and the callable travel
  // through its LPARAM.
  struct Context {
    std::vector<std::string> found;
    Each each;
  } context{{}, each};
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) noexcept -> BOOL {
        auto* c = reinterpret_cast<Context*>(data);
        MONITORINFOEXW info{};
        info.cbSize = sizeof(info);
        if (!GetMonitorInfoW(monitor, &info)) return TRUE;
        try {
          // An empty result is stored too, which keeps later entries at their monitors' indexes.
          // An exception must not leave the noexcept callback, as that would end the program; the
          // walk stops instead and the entries found so far are returned.
          c->found.push_back(c->each(info.szDevice));
        } catch (...) {
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&context));
  return std::move(context.found);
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
          // Edges become a size: left -1920 and right 0 give a width of 1920.
          reinterpret_cast<std::vector<Monitor>*>(context)->push_back(
              Monitor{Rect{r.left, r.top, r.right - r.left, r.bottom - r.top},
                      (info.dwFlags & MONITORINFOF_PRIMARY) != 0, monitorDpi(monitor)});
        } catch (...) {
          return FALSE;  // out of memory: the monitors seen so far are covered
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  // Callers therefore get at least one monitor here, whereas monitorIdentities and monitorNames
  // can come back empty.
  if (monitors.empty()) {
    monitors.push_back(
        Monitor{Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, true,
                monitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY))});
  }
  return monitors;
}

std::vector<std::string> monitorIdentities() {
  return perMonitor(&identityOf);
}

std::vector<std::string> monitorNames() {
  return perMonitor(&nameOf);
}

std::vector<Rect> allMonitors() {
  std::vector<Rect> rects;
  for (const Monitor& monitor : monitorList()) rects.push_back(monitor.rect);
  return rects;
}

}  // namespace tessaly
