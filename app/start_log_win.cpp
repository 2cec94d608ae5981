#include "app/start_log_win.h"

#include <windows.h>
#include <shellscalingapi.h>

#include <cstdio>
#include <vector>

#include "base/log_win.h"
#include "base/text_win.h"
#include "version.h"

namespace tessaly {

namespace {

// The version Windows really is: GetVersionEx answers with the version of the
// manifest's newest listed system.
std::string windowsVersion() {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto get = ntdll ? reinterpret_cast<RtlGetVersionFn>(
                               reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                         : nullptr;
  if (!get || get(&info) != 0) return "unknown";
  char text[48];
  std::snprintf(text, sizeof text, "%lu.%lu.%lu", info.dwMajorVersion, info.dwMinorVersion,
                info.dwBuildNumber);
  return text;
}

std::string monitors() {
  std::vector<std::string> found;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (!GetMonitorInfoW(monitor, &info)) return TRUE;
        UINT dpiX = 96, dpiY = 96;
        if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) dpiX = 96;
        const RECT& r = info.rcMonitor;
        char text[96];
        std::snprintf(text, sizeof text, "%ld,%ld %ldx%ld %u%%%s", r.left, r.top, r.right - r.left,
                      r.bottom - r.top, dpiX * 100 / 96,
                      (info.dwFlags & MONITORINFOF_PRIMARY) ? " primary" : "");
        reinterpret_cast<std::vector<std::string>*>(data)->push_back(text);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  std::string all;
  for (const std::string& m : found) all += (all.empty() ? "" : "; ") + m;
  return all.empty() ? "none" : all;
}

}  // namespace

void logBesideConfig(const std::string& configPath) {
  const std::size_t slash = configPath.find_last_of("\\/");
  if (slash != std::string::npos) setLogFolder(widen(configPath.substr(0, slash)));
}

void logStart(std::string_view run) {
  std::string line = "start ";
  line.append(run);
  line += ": version " TESSALY_VERSION_TEXT ", Windows " + windowsVersion() + ", monitors " +
          monitors();
  logLine(line);
}

}  // namespace tessaly
