// One full-screen window of a screensaver run ("/s"), covering one monitor.
// It shows the clock page in a web view put into it by SaverShow, or the
// clock drawn by the program itself when there is no web view. Input that reaches the
// window itself is handed to the run, which decides whether it ends.
#pragma once

#include <windows.h>

#include "config/settings.h"
#include "nativeclock/native_clock_win.h"
#include "display/geometry.h"
#include "scr/saver_input.h"
#include "ui/window_win.h"

namespace tessaly {

class SaverWindow : public Window<SaverWindow> {
 public:
  class Events {
   public:
    virtual ~Events() = default;
    // (x, y) is the cursor in screen coordinates.
    virtual void saverInput(SaverInput input, int x, int y) = 0;
  };

  SaverWindow(Events& events, const AppSettings& settings) : events_(events), settings_(settings) {}

  static const wchar_t* className() { return L"TessalySaverWindow"; }
  static HBRUSH background() { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }

  // Topmost over `monitor` (screen coordinates), shown at once.
  bool create(const Rect& monitor);
  // Shows the drawn flip clock over the whole window from now on.
  void showClockFace();

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void paint();
  bool input(UINT message, WPARAM wParam, LPARAM lParam);

  Events& events_;
  const AppSettings& settings_;
  NativeClockView clock_;
};

}  // namespace tessaly
