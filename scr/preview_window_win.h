// The preview in the Screen Saver dialog ("/p <window>"): a child window that
// fills the dialog's little screen with the clock face and ends the process
// when the dialog takes that screen away.
#pragma once

#include <windows.h>

#include "config/settings.h"
#include "ui/window_win.h"

namespace tessaly {

class PreviewWindow : public Window<PreviewWindow> {
 public:
  explicit PreviewWindow(const AppSettings& settings) : settings_(settings) {}

  static const wchar_t* className() { return L"TessalyPreviewWindow"; }
  // Painted whole, with no erasing first.
  static HBRUSH background() { return nullptr; }

  // A child of `parent` over its whole client area; false when `parent` is
  // not a window (the dialog closed before we came).
  bool create(HWND parent);

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static constexpr UINT_PTR kTimerId = 1;
  // Often enough that the minute turns on time and a closed dialog is noticed.
  static constexpr UINT kTimerMs = 500;

  void paint();
  // The clock face over the whole client area; also for WM_PRINTCLIENT.
  void paintInto(HDC dc);
  void followParent();

  const AppSettings& settings_;
  WORD shownMinute_ = 0xFFFF;
};

// The preview run: the clock in `parent` until that window goes; config.ini
// is only read. Returns the exit code.
int runPreview(HWND parent);

}  // namespace tessaly
