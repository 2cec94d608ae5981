#include "screensaver/presence_watch_win.h"

#include <wtsapi32.h>

#include <cstring>

#include "base/system_library_win.h"
#include "screensaver/screensaver_control.h"

namespace tessaly {

namespace {

// GUID_CONSOLE_DISPLAY_STATE, spelled out here: MinGW's header only declares
// it, and not every import library carries its definition.
constexpr GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

}  // namespace

void PresenceWatch::start(HWND window) {
  stop();
  auto* registerSession = systemFunction<decltype(WTSRegisterSessionNotification)>(
      SystemDll::kWtsApi32, "WTSRegisterSessionNotification");
  if (registerSession && registerSession(window, NOTIFY_FOR_THIS_SESSION)) sessionWindow_ = window;
  // Registration sends one PBT_POWERSETTINGCHANGE with the current state at
  // once, so a display already off is known from the start.
  displayNotify_ =
      RegisterPowerSettingNotification(window, &kConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void PresenceWatch::stop() {
  if (sessionWindow_) {
    // Loaded by the registration, so found here.
    auto* unregisterSession = systemFunction<decltype(WTSUnRegisterSessionNotification)>(
        SystemDll::kWtsApi32, "WTSUnRegisterSessionNotification");
    if (unregisterSession) unregisterSession(sessionWindow_);
  }
  sessionWindow_ = nullptr;
  if (displayNotify_) UnregisterPowerSettingNotification(displayNotify_);
  displayNotify_ = nullptr;
}

bool PresenceWatch::handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_WTSSESSION_CHANGE) {
    switch (wParam) {
      case WTS_SESSION_LOCK:
        control_.sessionChanged(SessionEvent::kLock);
        break;
      case WTS_SESSION_UNLOCK:
        control_.sessionChanged(SessionEvent::kUnlock);
        break;
      case WTS_CONSOLE_DISCONNECT:
      case WTS_REMOTE_DISCONNECT:
        control_.sessionChanged(SessionEvent::kDisconnect);
        break;
      case WTS_CONSOLE_CONNECT:
      case WTS_REMOTE_CONNECT:
        control_.sessionChanged(SessionEvent::kReconnect);
        break;
      default:
        break;
    }
    result = 0;
    return true;
  }
  if (message == WM_POWERBROADCAST && wParam == PBT_POWERSETTINGCHANGE && lParam) {
    const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
    if (std::memcmp(&setting->PowerSetting, &kConsoleDisplayState, sizeof(GUID)) == 0 &&
        setting->DataLength >= sizeof(DWORD)) {
      DWORD state = 0;
      std::memcpy(&state, setting->Data, sizeof state);
      // 0 off, 1 on, 2 dimmed: a dimmed display is still seen.
      control_.displayStateChanged(state != 0);
    }
    result = TRUE;
    return true;
  }
  return false;
}

}  // namespace tessaly
