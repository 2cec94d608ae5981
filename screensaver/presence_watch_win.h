// Listens on a window for the session's lock, unlock, disconnect and
// reconnect and for the console display going off and on, and hands each to
// the screensaver's control. Both registrations end with the object.
#pragma once

#include <windows.h>

namespace tessaly {

class ScreensaverControl;

class PresenceWatch {
 public:
  explicit PresenceWatch(ScreensaverControl& control) : control_(control) {}
  ~PresenceWatch() { stop(); }
  PresenceWatch(const PresenceWatch&) = delete;
  PresenceWatch& operator=(const PresenceWatch&) = delete;

  // Registers `window` for both; a failed registration leaves that half
  // silent (Tessaly then behaves as before it listened).
  void start(HWND window);
  void stop();

  // WM_WTSSESSION_CHANGE and WM_POWERBROADCAST; true when handled.
  bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  ScreensaverControl& control_;
  HWND sessionWindow_ = nullptr;
  HPOWERNOTIFY displayNotify_ = nullptr;
};

}  // namespace tessaly
