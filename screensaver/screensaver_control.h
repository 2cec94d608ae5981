// Entering and leaving the screensaver, the load check, the hotkey toggle and
// capture, and what the timer and the hooks trigger. The order of the steps is
// the behaviour, so each step is one call on ScreensaverSteps and the platform
// side only carries it out.
#pragma once

#include <random>

#include "config/settings.h"
#include "config/settings_store.h"
#include "screensaver/activity_monitor.h"
#include "screensaver/full_screen.h"
#include "screensaver/hold_back.h"
#include "screensaver/hotkey_capture_view.h"
#include "screensaver/screensaver_flags.h"

namespace tessaly {

enum class EntryPath { kIdle, kTrayDoubleClick, kTrayMenu, kHotkey };
enum class LeavePath { kMotion, kPassword, kHotkey };

// The screensaver hotkey registered at start-up; a capture picks a new id.
inline constexpr int kStartupHotkeyId = 11211;

class ScreensaverSteps : public CursorSource {
 public:
  // The timer 鼠标监控: 0 stops it, the period it has already keeps its phase.
  virtual void setTimerPeriod(unsigned milliseconds) = 0;
  virtual void showClockWindow(bool show) = 0;
  // Every backdrop, in their order.
  virtual void showBackdropWindows(bool show) = 0;
  // Into the topmost band without activation; never cleared.
  virtual void setClockTopmost() = 0;
  virtual void setBackdropsTopmost() = 0;
  // To the top of the topmost band, activating it.
  virtual void raiseClockWindow() = 0;
  virtual bool clockWindowIsForeground() = 0;
  virtual void setCursorVisible(bool visible) = 0;
  virtual void createWebViews() = 0;
  // Also sets pageLoaded.
  virtual void endWebViews() = 0;
  virtual void waitPumpingMessages(unsigned milliseconds) = 0;
  // 按钮1 and 透明标签2 of the loading screen.
  virtual void showCloseButton(bool show) = 0;
  virtual void showHint(bool show) = 0;
  virtual bool settingsWindowVisible() = 0;
  // Modal: returns when the prompt has closed.
  virtual void openPasswordPrompt() = 0;
  virtual void unregisterAllHotkeys() = 0;
  virtual void registerToggleHotkey(int virtualKey, int id) = 0;
  // The shell's notification state and the foreground window, asked only
  // while idle with 全屏免打扰 on.
  virtual FullScreenScene fullScreenScene() = 0;
  // The clock that is up is seen again, or no longer (display off, session
  // locked): nothing unseen is drawn, and on coming back it shows the time.
  virtual void setClockSeen(bool seen) = 0;
  // Calls completeCapture(virtualKey) from the message loop, `milliseconds`
  // from now; the caller returns at once.
  virtual void completeCaptureLater(int virtualKey, unsigned milliseconds) = 0;
};

class ScreensaverControl {
 public:
  ScreensaverControl(AppSettings& settings, ScreensaverFlags& flags, SettingsStore& store,
                     ScreensaverSteps& steps);

  // Every handler below may run nested inside another one's wait, so each
  // re-reads the shared flags after waiting.

  // Entry by one of the four paths, after the path's guard: the idle path has
  // none (the tick decided); the tray double-click does nothing while settings
  // are open or the clock is already up; the tray menu does nothing while
  // settings are open; the hotkey path goes through toggle().
  void requestEntry(EntryPath path);
  void enter(EntryPath path);
  void leave(LeavePath path);
  void loadCheck();

  // The screensaver hotkey's callback.
  void toggle();
  // A wrong password: the clock stays and motion has to score anew.
  void passwordRefused();

  // The timer 鼠标监控.
  void tick();
  // The hooks: a button, wheel or key event, and a plain key event.
  void pointerActivity();
  void plainKey(int virtualKey);

  // WM_WTSSESSION_CHANGE and the console display state. Nothing here enters
  // the clock; a session that comes back with the clock up sees it leave
  // without the password prompt, and the idle time counts from 0.
  void sessionChanged(SessionEvent event);
  void displayStateChanged(bool on);
  const Presence& presence() const { return presence_; }

  // The settings window's hotkey button; the next plain key completes the
  // capture 110 ms later, after its own events have passed.
  void beginCapture();
  void completeCapture(int virtualKey);
  // Null while the settings window is not open.
  void setCaptureView(HotkeyCaptureView* view) { captureView_ = view; }

  // The cursor position read when ClockWindow is created.
  void setReferenceCursor(CursorPoint point) { monitor_.setReference(point); }
  const ActivityMonitor& monitor() const { return monitor_; }
  bool passwordPromptOpen() const { return passwordPromptOpen_; }

 private:
  void askPassword();
  bool idleHeldBack();
  void clockSeenChanged(bool seen);
  int randomHotkeyId();

  AppSettings& settings_;
  ScreensaverFlags& flags_;
  SettingsStore& store_;
  ScreensaverSteps& steps_;
  ActivityMonitor monitor_;
  HotkeyCaptureView* captureView_ = nullptr;
  bool passwordPromptOpen_ = false;
  Presence presence_;
  std::minstd_rand random_{std::random_device{}()};
};

}  // namespace tessaly
