/*
 * Chooses the log's folder and writes the line that opens a run. The folder must be set before
 * that line is logged, as wWinMain does. Windows' version and the monitor list are gathered afresh
 * for each such line.
 */
#include "app/start_log_win.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "base/log_win.h"
#include "base/text_win.h"
#include "display/display_win.h"
#include "version.h"

namespace tessaly {

namespace {

// The version Windows really is: GetVersionEx answers with the version of the
// manifest's newest listed system.
std::string windowsVersion() {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW info{};
  // RtlGetVersion needs the structure's size filled in beforehand; it returns 0 on success.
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
  std::string all;
  for (const Monitor& m : monitorList()) {
    char text[96];
    // The scale is a percentage of 96 DPI: 144 * 100 / 96 gives 150.
    std::snprintf(text, sizeof text, "%d,%d %dx%d %d%%%s", m.rect.left, m.rect.top, m.rect.width,
                  m.rect.height, m.dpi * 100 / 96, m.primary ? " primary" : "");
    all += (all.empty() ? "" : "; ") + std::string(text);
  }
  return all.empty() ? "none" : all;
}

}  // namespace

void logBesideConfig(const std::string& configPath) {
  const std::size_t slash = configPath.find_last_of("\\/");
  // A path without a separator names no folder, so the log's folder stays as it was.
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
