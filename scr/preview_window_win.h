// The preview in the Screen Saver dialog ("/p <window>"): a child window that
// fills the dialog's little screen with the drawn flip clock and ends the process
// when the dialog takes that screen away.
#pragma once

#include <windows.h>

#include "nativeclock/native_clock_win.h"
#include "config/settings.h"
#include "ui/window_win.h"

namespace tessaly {

class PreviewWindow : public Window<PreviewWindow> {
 public:
  explicit PreviewWindow(const AppSettings& settings) : settings_(settings) {}

  static const wchar_t* className() { return L"TessalyPreviewWindow"; }
  static HBRUSH background() { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }

  // A child of `parent` over its whole client area; false when `parent` is
  // not a window (the dialog closed before we came).
  bool create(HWND parent);

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static constexpr UINT_PTR kTimerId = 1;
  // Often enough that a closed or resized dialog is noticed at once.
  static constexpr UINT kTimerMs = 500;

  void followParent();

  const AppSettings& settings_;
  NativeClockView clock_;
};

// The preview run: the clock in `parent` until that window goes; config.ini
// is only read. Returns the exit code.
int runPreview(HWND parent);

}  // namespace tessaly
