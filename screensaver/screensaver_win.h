// The screensaver control on Windows: carries out the steps that
// ScreensaverControl decides on ClockWindow, the backdrops and the host that
// owns the web views and the small windows, and owns the hooks and the
// screensaver hotkey.
#pragma once

#include <windows.h>

#include <list>
#include <vector>

#include "base/log_win.h"
#include "base/one_shot_timer_win.h"
#include "display/backdrop_windows_win.h"
#include "display/clock_window_win.h"
#include "gate/front_watch_win.h"
#include "gate/hooks_win.h"
#include "screensaver/screensaver_control.h"

namespace tessaly {

// What the screensaver needs of the program around it: the web views, the
// settings window and the password prompt.
class ScreensaverHost {
 public:
  virtual ~ScreensaverHost() = default;
  virtual void createWebViews() = 0;
  // Also sets pageLoaded.
  virtual void endWebViews() = 0;
  virtual bool settingsWindowVisible() const = 0;
  // Modal: returns when the prompt has closed.
  virtual void openPasswordPrompt() = 0;
  // The open prompt to the top of the topmost band, in the foreground with
  // the keyboard focus in its entry box.
  virtual void bringPromptToFront() {}
  // Every web view and drawn clock stops drawing, or shows the time again;
  // views made later start that way.
  virtual void setClockSeen(bool seen) = 0;
  // The monitors settled after a change: measures, lays ClockWindow out and
  // makes a backdrop per further monitor anew (no views), shown topmost when
  // `shown`, enabled only when `enabled`.
  virtual void rebuildDisplays(bool shown, bool enabled) = 0;
  // A gated entry: the settings window closes, with its message boxes.
  virtual void closeSettingsWindow() {}
};

class Screensaver final : private ClockSteps,
                          private GateSteps,
                          private DisplaySteps,
                          private HotkeySteps,
                          private SystemSteps,
                          private InputHooks::Listener,
                          private FrontWatch::Guarded {
 public:
  // Uses none of its references until start().
  Screensaver(AppSettings& settings, ScreensaverFlags& flags, SettingsStore& store,
              ClockWindow& clockWindow, BackdropWindows& backdropWindows, ScreensaverHost& host);
  ~Screensaver() override;
  Screensaver(const Screensaver&) = delete;
  Screensaver& operator=(const Screensaver&) = delete;

  // During ClockWindow's creation: takes the cursor position as the first
  // reference, registers the screensaver hotkey and installs the hooks.
  void start();
  // ClockWindow is being destroyed: the hooks go, mouse hook first, and so do
  // the window's hotkeys.
  void stop();

  ScreensaverControl& control() { return control_; }

  // The screensaver hotkey's callback, shaped like a window procedure.
  static LRESULT CALLBACK toggleScreensaver(HWND, UINT, WPARAM, LPARAM) noexcept;

 private:
  // ClockSteps
  void showClockWindow(bool show) override;
  void showBackdropWindows(bool show) override;
  void setClockTopmost() override;
  void setBackdropsTopmost() override;
  void raiseClockWindow() override;
  bool clockWindowIsForeground() override;
  bool clockWindowMinimised() override;
  void restoreClockWindow() override;
  void setCursorVisible(bool visible) override;
  void createWebViews() override;
  void endWebViews() override;
  void setClockSeen(bool seen) override;
  void startLoadCheck(unsigned milliseconds) override;
  void showCloseButton(bool show) override;
  void showHint(bool show) override;

  // GateSteps
  bool settingsWindowVisible() override;
  void closeSettingsWindow() override { host_.closeSettingsWindow(); }
  void openPasswordPrompt() override;
  void keepPromptInFront() override;
  void setGateClosed(bool closed) override {
    hooks_.setGateClosed(closed);
    if (!closed) refusalLogged_ = false;
  }
  void holdFront() override;
  void unsealGate() override;
  void closeMenus() override;

  // DisplaySteps
  std::vector<Rect> monitors() override;
  std::vector<Rect> shownWindowRects() override;
  void coverMonitor(const Rect& monitor) override;
  void dropMonitorCovers() override { covers_.clear(); }
  void rebuildDisplays(bool shown, bool enabled) override;

  // HotkeySteps
  void unregisterAllHotkeys() override;
  bool registerToggleHotkey(int virtualKey, int id) override;
  void completeCaptureLater(int virtualKey, unsigned milliseconds) override;

  // SystemSteps
  CursorPoint cursorPosition() override;
  void setTimerPeriod(unsigned milliseconds) override;
  FullScreenScene fullScreenScene() override;
  PowerStatus powerStatus() override;
  void writeLog(std::string_view line) override { logLine(line); }

  // InputHooks::Listener
  void pointerActivity() override;
  void plainKey(int virtualKey) override;
  // On the hooks' thread: the prompt or a clock window is in front.
  bool foregroundIsOurs() const override;
  // On the hooks' thread: one of the gate's windows, or the notice of a
  // refused second copy.
  bool takesGateClicks(HWND window) const override;
  // InputHooks::Listener and FrontWatch::Guarded: from now until the gate
  // opens or the session is unlocked, nothing passes.
  void lockRefused() override;

  // FrontWatch::Guarded
  std::vector<HWND> fullScreenWindows() override;
  bool isOurs(HWND window) override;
  bool takesGateKeys(HWND window) override;
  void raiseOurWindows() override;

  HWND clockHwnd() const;

  // The hotkey callback gets no context of its own; this is the instance it
  // toggles.
  static inline Screensaver* current_ = nullptr;

  AppSettings& settings_;
  ClockWindow& clockWindow_;
  BackdropWindows& backdropWindows_;
  ScreensaverHost& host_;
  ScreensaverControl control_;
  InputHooks hooks_{*this};
  FrontWatch frontWatch_{*this};
  OneShotTimer captureTimer_;
  OneShotTimer loadCheckTimer_;
  // Plain black windows over monitors that came while the clock was up,
  // until the rebuild puts the clock on them.
  std::list<BackdropWindow> covers_;
  // The refusal to lock is logged once until the gate opens again.
  bool refusalLogged_ = false;
};

}  // namespace tessaly
