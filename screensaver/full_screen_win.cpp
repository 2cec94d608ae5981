#include "screensaver/full_screen_win.h"

#include <windows.h>

#include <powrprof.h>
#include <shellapi.h>

#include <cwchar>
#include <iterator>

#include "base/system_library_win.h"

namespace tessaly {

namespace {

// With the focus on the desktop the foreground window is the shell's desktop
// (Progman, or the WorkerW that holds its icons), which spans every monitor.
bool isShellDesktop(HWND window) {
  if (window == GetDesktopWindow() || window == GetShellWindow()) return true;
  wchar_t name[16] = {};
  GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return std::wcscmp(name, L"WorkerW") == 0 || std::wcscmp(name, L"Progman") == 0;
}

ScreenRect screenRect(const RECT& r) {
  return {r.left, r.top, r.right, r.bottom};
}

std::optional<ForegroundWindow> foregroundWindow() {
  HWND window = GetForegroundWindow();
  if (!window) return std::nullopt;
  RECT client{};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetClientRect(window, &client) ||
      !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return std::nullopt;
  }
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  ForegroundWindow found;
  found.process = process;
  found.visible = IsWindowVisible(window) && !IsIconic(window);
  found.desktop = isShellDesktop(window);
  found.area = screenRect(client);
  found.monitor = screenRect(monitor.rcMonitor);
  return found;
}

// The system's execution state, readable without administrator rights: a
// combination of ES_SYSTEM_REQUIRED, ES_DISPLAY_REQUIRED and ES_USER_PRESENT,
// the state SetThreadExecutionState calls add up to across the system (the
// documentation describes it no further, and says nothing of power requests).
// Tessaly sets none, so what it finds here is other programs'. A failed query
// holds nothing back.
bool displayRequiredBySomeProgram() {
  ULONG state = 0;
  auto* powerInformation = systemFunction<decltype(CallNtPowerInformation)>(
      SystemDll::kPowrProf, "CallNtPowerInformation");
  if (!powerInformation ||
      powerInformation(SystemExecutionState, nullptr, 0, &state, sizeof state) != 0) {
    return false;
  }
  return (state & ES_DISPLAY_REQUIRED) != 0;
}

}  // namespace

FullScreenScene queryFullScreenScene() {
  FullScreenScene scene;
  scene.ownProcess = GetCurrentProcessId();
  QUERY_USER_NOTIFICATION_STATE state{};
  if (SUCCEEDED(SHQueryUserNotificationState(&state))) {
    scene.notification = static_cast<NotificationState>(state);
  }
  scene.foreground = foregroundWindow();
  scene.displayRequired = displayRequiredBySomeProgram();
  return scene;
}

}  // namespace tessaly
