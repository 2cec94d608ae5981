// The screensaver control on Windows: carries out the steps that
// ScreensaverControl decides on ClockWindow, the backdrops and the
// Application, and owns the hooks and the screensaver hotkey.
#pragma once

#include <windows.h>

#include "screensaver/hooks_win.h"
#include "screensaver/one_shot_timer_win.h"
#include "screensaver/screensaver_control.h"

namespace tessaly {

class Application;

class Screensaver final : private ScreensaverSteps, private InputHooks::Listener {
 public:
  // Uses nothing of the application until start().
  explicit Screensaver(Application& app);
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
  // ScreensaverSteps
  CursorPoint cursorPosition() override;
  void setTimerPeriod(unsigned milliseconds) override;
  void showClockWindow(bool show) override;
  void showBackdropWindows(bool show) override;
  void setClockTopmost() override;
  void setBackdropsTopmost() override;
  void raiseClockWindow() override;
  bool clockWindowIsForeground() override;
  void setCursorVisible(bool visible) override;
  void createWebViews() override;
  void endWebViews() override;
  void waitPumpingMessages(unsigned milliseconds) override;
  void showCloseButton(bool show) override;
  void showHint(bool show) override;
  bool settingsWindowVisible() override;
  void openPasswordPrompt() override;
  void unregisterAllHotkeys() override;
  void registerToggleHotkey(int virtualKey, int id) override;
  FullScreenScene fullScreenScene() override;
  void completeCaptureLater(int virtualKey, unsigned milliseconds) override;

  // InputHooks::Listener
  void pointerActivity() override;
  void plainKey(int virtualKey) override;

  HWND clockHwnd() const;

  // The hotkey callback gets no context of its own; this is the instance it
  // toggles.
  static inline Screensaver* current_ = nullptr;

  Application& app_;
  ScreensaverControl control_;
  InputHooks hooks_{*this};
  OneShotTimer captureTimer_;
};

}  // namespace tessaly
