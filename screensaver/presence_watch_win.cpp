#include "screensaver/presence_watch_win.h"

#include <wtsapi32.h>

#include <cstddef>
#include <cstring>

#include "base/log_win.h"
#include "base/system_library_win.h"
#include "screensaver/screensaver_control.h"
#include "screensaver/session_check.h"

namespace tessaly {

namespace {

// GUID_CONSOLE_DISPLAY_STATE, spelled out here: MinGW's header only declares
// it, and not every import library carries its definition.
constexpr GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

// WTSSessionInfoEx and its record, which MinGW's header lacks.
constexpr auto kSessionInfoEx = static_cast<WTS_INFO_CLASS>(25);
constexpr LONG kSessionStateLock = 0;
constexpr LONG kSessionStateUnlock = 1;
struct SessionInfoEx {
  DWORD level;
  // WTSINFOEX_LEVEL1_W up to its flags.
  ULONG sessionId;
  DWORD sessionState;
  LONG sessionFlags;
};

// The session's lock state as the system holds it, asked at the message.
SessionLockState queriedLockState() {
  auto* query = systemFunction<decltype(WTSQuerySessionInformationW)>(
      SystemDll::kWtsApi32, "WTSQuerySessionInformationW");
  auto* release = systemFunction<decltype(WTSFreeMemory)>(SystemDll::kWtsApi32, "WTSFreeMemory");
  if (!query || !release) return SessionLockState::kUnknown;
  LPWSTR buffer = nullptr;
  DWORD bytes = 0;
  if (!query(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, kSessionInfoEx, &buffer, &bytes) ||
      !buffer) {
    return SessionLockState::kUnknown;
  }
  SessionInfoEx info{};
  if (bytes >= sizeof info) std::memcpy(&info, buffer, sizeof info);
  release(buffer);
  if (bytes < sizeof info || info.level != 1) return SessionLockState::kUnknown;
  // Windows 7 reports the two flags the wrong way round; the manifest names
  // Windows 8.1 and 10 only, which report them as documented.
  if (info.sessionFlags == kSessionStateLock) return SessionLockState::kLocked;
  if (info.sessionFlags == kSessionStateUnlock) return SessionLockState::kUnlocked;
  return SessionLockState::kUnknown;
}

// A WM_POWERBROADCAST's record, read only when the memory it points at is
// there to read: another program can send the message with any pointer.
bool readablePowerSetting(LPARAM lParam, std::size_t bytes) {
  if (!lParam) return false;
  MEMORY_BASIC_INFORMATION region{};
  const auto* start = reinterpret_cast<const unsigned char*>(lParam);
  if (VirtualQuery(start, &region, sizeof region) != sizeof region) return false;
  constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  if (region.State != MEM_COMMIT || !(region.Protect & kReadable) ||
      (region.Protect & (PAGE_GUARD | PAGE_NOACCESS))) {
    return false;
  }
  const auto* end = static_cast<const unsigned char*>(region.BaseAddress) + region.RegionSize;
  return start + bytes <= end && start + bytes >= start;
}

void sessionEvent(ScreensaverControl& control, SessionEvent event) {
  if (!sessionMessageStands(event, queriedLockState())) {
    logLine(event == SessionEvent::kLock
                ? "session: a lock message came while the session is not locked; ignored"
                : "session: an unlock message came while the session is locked; ignored");
    return;
  }
  control.sessionChanged(event);
}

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
        sessionEvent(control_, SessionEvent::kLock);
        break;
      case WTS_SESSION_UNLOCK:
        sessionEvent(control_, SessionEvent::kUnlock);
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
  if (message == WM_POWERBROADCAST && wParam == PBT_POWERSETTINGCHANGE &&
      readablePowerSetting(lParam, offsetof(POWERBROADCAST_SETTING, Data))) {
    const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
    if (std::memcmp(&setting->PowerSetting, &kConsoleDisplayState, sizeof(GUID)) == 0 &&
        setting->DataLength == sizeof(DWORD) &&
        readablePowerSetting(lParam, offsetof(POWERBROADCAST_SETTING, Data) + sizeof(DWORD))) {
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
