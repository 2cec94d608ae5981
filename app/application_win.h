// The application: owns every subsystem and the process-wide state, runs the
// start-up sequence and the message loop.
#pragma once

#include <windows.h>

#include <functional>

#include "app/app_state.h"
#include "app/display_change_win.h"
#include "app/single_instance_win.h"
#include "clock/webview_host_win.h"
#include "config/config_file_win.h"
#include "config/settings_store.h"
#include "display/backdrop_windows_win.h"
#include "display/clock_window_win.h"
#include "display/display_win.h"
#include "display/monitor_roles.h"
#include "gate/password_window_win.h"
#include "screensaver/presence_watch_win.h"
#include "screensaver/screensaver_win.h"
#include "settings/settings_window_win.h"
#include "tray/tray_win.h"

namespace tessaly {

class Application final : public ClockWindow::Events, private ScreensaverHost, private TrayHost {
 public:
  Application();
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The start-up routine; afterwards run() runs the message loop while any of
  // the program's windows exists.
  void startUp();
  int run();

  // Ends the process at once with exit code 0; nothing else runs.
  [[noreturn]] static void terminateNow();

  // Builds a fresh environment and every web view, creating ClockWindow first
  // when it does not exist yet.
  void createWebViews() override;
  // Signals every web view that the screensaver ended; sets pageLoaded.
  void endWebViews() override;
  // SettingsWindow exists and is visible: manual entries are refused then.
  bool settingsWindowVisible() const override;
  void closeSettingsWindow() override { settingsWindow_.closeForGate(); }
  // The tray's "设置": opens SettingsWindow, or brings it to the front.
  void openSettingsWindow();
  // Asks for the password; returns when the prompt has closed. Does nothing
  // while a prompt is already open.
  void openPasswordPrompt() override;
  void bringPromptToFront() override;
  void setClockSeen(bool seen) override { webViewHost_.setSeen(seen); }

  // Entering and leaving the screensaver. An entry applies its path's guard:
  // the tray double-click does nothing while settings are open or the clock is
  // up, the tray menu nothing while settings are open, the hotkey path toggles.
  void enterScreensaver(EntryPath path) { screensaver_.control().requestEntry(path); }
  // The password prompt leaves by LeavePath::kPassword.
  void leaveScreensaver(LeavePath path) { screensaver_.control().leave(path); }
  // A wrong password: the clock stays, the cursor hides, motion scores anew.
  void passwordRefused() { screensaver_.control().passwordRefused(); }
  // The settings window's hotkey button.
  void beginHotkeyCapture() { screensaver_.control().beginCapture(); }
  // The settings window hands itself over while it is open, and null when it
  // closes; a capture then skips its steps on the window.
  void setHotkeyCaptureView(HotkeyCaptureView* view) {
    screensaver_.control().setCaptureView(view);
  }

 private:
  // ClockWindow::Events
  void clockWindowCreated() override;
  void clockWindowSized() override;
  void monitorTick() override;
  void closeButtonClicked() override;
  void clockWindowDestroying() override;
  void clockWindowDpiChanged() override { webViewHost_.followDpi(); }
  // TrayHost
  TrayState trayState() override;
  bool gateClosed() override { return screensaver_.control().keysLocked(); }
  void enterFromTray(EntryPath path) override { enterScreensaver(path); }
  void openSettingsFromTray() override { openSettingsWindow(); }
  void endProcessFromTray() override { terminateNow(); }
  // The tray callback and the shell's "TaskbarCreated".
  bool clockWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // The prompt over the clock: runs `accepted` or `refused` with its entry,
  // before it closes. Does nothing while a prompt is already open.
  void askPassword(const std::function<void()>& accepted, const std::function<void()>& refused);

  void layoutBackdropWindow(BackdropWindow& backdrop);
  // The backdrop's web view and drawn clock follow its size and DPI.
  void followBackdrop(BackdropWindow& backdrop);
  // The monitors changed: measures, ClockWindow's layout and a backdrop per
  // further monitor anew; the screensaver puts the clock in them.
  void rebuildDisplays(bool shown, bool enabled) override;
  void layoutClockWindow();
  void applyDefaults();
  // The monitors and their identities measured anew.
  void measureMonitors();
  // Which monitor carries ClockWindow and the role of each other one, from
  // the monitors as last measured and the settings.
  MonitorPlan monitorPlan() const;
  // The settings' monitor roles as last placed, to notice a change.
  struct PlacedRoles {
    std::string main;
    std::vector<std::string> clock, black;
    bool othersBlack = false;
    bool operator==(const PlacedRoles&) const = default;
  };
  PlacedRoles rolesInSettings() const;
  // The roles changed while the clock is down (the 显示 tab, config.ini
  // edited): the windows are placed anew, hidden, for the next entry.
  void followMonitorRoles();

  AppState state_;
  SingleInstance singleInstance_;
  ConfigFile configFile_;
  // When config.ini's time stamp was last looked at (GetTickCount64).
  ULONGLONG stampsReadAt_ = 0;
  DpapiVault vault_;
  SettingsStore store_{configFile_, vault_};
  // The monitors as last measured.
  std::vector<Monitor> monitors_;
  // Each one's identity, in the same order.
  std::vector<std::string> monitorIds_;
  PlacedRoles placedRoles_;
  BackdropWindows backdropWindows_;
  // Before ClockWindow, whose destruction still reaches it.
  Screensaver screensaver_{state_.settings, state_, store_, clockWindow_, backdropWindows_, *this};
  // Before ClockWindow, which routes the session and display messages here.
  PresenceWatch presenceWatch_{screensaver_.control()};
  // Before ClockWindow, which owns the icon and routes its messages here.
  Tray tray_{*this};
  ClockWindow clockWindow_{*this};
  // After the windows that it puts the web views in.
  WebViewHost webViewHost_{state_.settings, state_.pageLoaded, clockWindow_, backdropWindows_};
  // The prompt's own shadow record, zeroed until the prompt first opens.
  ShadowInfo passwordShadow_{};
  PasswordWindow passwordWindow_{passwordShadow_};
  // The open prompt came from the loading screen's 关闭: the right password
  // ends the program instead of leaving the clock.
  bool endOnPassword_ = false;
  DisplayChangeFollower displayChange_{[this] { screensaver_.control().displayChangeNoticed(); },
                                       [this] { screensaver_.control().displaysSettled(); }};
  // Created anew at each "设置"; its hotkey button starts the capture.
  SettingsWindow settingsWindow_{state_.settings, store_, [this] { beginHotkeyCapture(); }};
};

}  // namespace tessaly
