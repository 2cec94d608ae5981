// The notification-area icon, owned by ClockWindow, with its three-item menu.
// The owner's window procedure hands its messages to Tray::handleMessage.
#pragma once

#include <windows.h>

#include "base/handles_win.h"
#include "screensaver/screensaver_control.h"
#include "tray/tray_logic.h"

namespace tessaly {

// What the icon's menu and double-click depend on.
struct TrayState {
  bool screensaverActive = false;
  bool passwordEnabled = false;
};

// What the icon needs of the rest of the program.
class TrayHost {
 public:
  virtual ~TrayHost() = default;
  virtual TrayState trayState() = 0;
  // Entry by the tray double-click or the menu; the entry applies its own guard.
  virtual void enterFromTray(EntryPath path) = 0;
  virtual void openSettingsFromTray() = 0;
  // Ends the process at once with exit code 0.
  virtual void endProcessFromTray() = 0;
  // The clock is up behind its password, or its prompt is open: the menu is
  // closed then, and a choice that still comes back from it does nothing.
  virtual bool gateClosed() { return false; }
};

class Tray {
 public:
  static constexpr UINT kIconId = 100;
  static constexpr UINT kCallbackMessage = WM_APP + 100;
  static constexpr wchar_t kTip[] = L"时钟屏保 ";

  explicit Tray(TrayHost& host);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // NIM_ADD, once, while ClockWindow is created. A failure leaves the program
  // without an icon; the hotkey and inactivity still work.
  bool addIcon(HWND owner);
  void removeIcon();
  bool iconAdded() const { return added_; }

  // The tray callback and the shell's "TaskbarCreated" broadcast. True when the
  // message was one of them.
  bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  // Runs the menu item as if chosen (the menu's own loop is the system's).
  void chooseMenuItem(TrayMenuItem item);
  // The program's own exits ("退出", the loading screen's close button): our
  // icon goes first, then the process ends.
  void endProcess();

 private:
  void handleEvent(TrayEvent event);
  void popUpMenu();
  bool notify(DWORD command);

  TrayHost& host_;
  HWND owner_ = nullptr;
  bool added_ = false;
  UINT taskbarCreated_ = 0;
  UniqueIcon icon_;
};

// The shell's notification toolbar, or null when any step of the way is missing.
HWND findNotificationToolbar();
// Passes the pointer over the notification toolbar so that the shell drops the
// icons of programs that have ended. Each message waits a bounded time: a hung
// shell must not hang the exit.
void sweepNotificationArea();

}  // namespace tessaly
