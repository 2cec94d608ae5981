// ClockWindow: the main full-screen window. It carries the clock's web view,
// the loading screen ("Loading", the close button and its hint), the timer
// 鼠标监控 and, as owner, the tray icon and the hotkey.
#pragma once

#include <windows.h>

#include "base/handles_win.h"
#include "display/geometry.h"
#include "ui/window_win.h"

namespace tessaly {

class ClockWindow : public Window<ClockWindow> {
 public:
  class Events {
   public:
    virtual ~Events() = default;
    // Runs inside create(), before it returns.
    virtual void clockWindowCreated() = 0;
    virtual void clockWindowSized() = 0;
    // The window's DPI changed (its monitor's scale, or another monitor); it
    // has already taken the size the system suggested.
    virtual void clockWindowDpiChanged() {}
    virtual void monitorTick() = 0;
    virtual void closeButtonClicked() = 0;
    virtual void clockWindowDestroying() = 0;
    // A chance to handle any other message first (tray callback and the like).
    virtual bool clockWindowMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
  };

  static constexpr int kStoredWidth = 756;
  static constexpr int kStoredHeight = 412;
  static constexpr ControlSize kLoadingLabelSize{384, 128};
  static constexpr ControlSize kCloseButtonSize{136, 104};
  static constexpr ControlSize kHintLabelSize{360, 120};

  explicit ClockWindow(Events& events) : events_(events) {}

  static const wchar_t* className() { return L"TessalyClockWindow"; }
  static HBRUSH background() { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }

  bool create();
  // Moves the window; the loading screen's controls are fitted to the size it
  // really got, at its DPI.
  void applyLayout(const LoadingLayout& layout);
  // The DPI the window is drawn at.
  int dpi() const { return dpi_; }

  // The timer 鼠标监控: 0 stops it; a positive period (re)starts it; the period
  // it already has changes nothing, so its phase is kept.
  void setTimerPeriod(unsigned milliseconds);
  unsigned timerPeriod() const { return timerPeriod_; }

  void showCloseButton(bool show);
  void showHint(bool show);
  HWND loadingLabel() const { return loadingLabel_; }
  HWND closeButton() const { return closeButton_; }
  HWND hintLabel() const { return hintLabel_; }

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static constexpr UINT_PTR kTimerId = 1;
  static constexpr int kCloseButtonId = 101;

  void createControls();
  // Centres the controls in the window as it is, their sizes and fonts at `dpi`.
  void fitControls(int dpi);

  Events& events_;
  unsigned timerPeriod_ = 0;
  int dpi_ = 0;  // 0: fonts not made yet
  HWND loadingLabel_ = nullptr;
  HWND closeButton_ = nullptr;
  HWND hintLabel_ = nullptr;
  UniqueFont loadingFont_;
  UniqueFont hintFont_;
  UniqueFont buttonFont_;
};

}  // namespace tessaly
