// BackdropWindow: a further full-screen window, carrying a copy of the clock
// onto a monitor other than the primary one, or plain black over it (with
// 其他显示器=黑屏, and as the cover of a monitor plugged in while the clock is
// up): "Loading" shows only where a clock is on its way.
#pragma once

#include <windows.h>

#include <functional>

#include "base/handles_win.h"
#include "display/geometry.h"
#include "ui/window_win.h"

namespace tessaly {

class BackdropWindow : public Window<BackdropWindow> {
 public:
  static constexpr int kStoredWidth = 619;
  static constexpr int kStoredHeight = 369;
  static constexpr ControlSize kLoadingLabelSize{384, 128};

  static const wchar_t* className() { return L"TessalyBackdropWindow"; }
  static HBRUSH background() { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }

  // `created` runs during creation, before create() returns.
  bool create(std::function<void()> created);
  // Runs at every size change (the clock drawn without a runtime follows it).
  void onSized(std::function<void()> sized) { sized_ = std::move(sized); }
  // Runs after the window followed a change of its DPI.
  void onDpiChanged(std::function<void()> changed) { dpiChanged_ = std::move(changed); }
  // Moves the window and centres "Loading" on the size it really got.
  void applyLayout(const Rect& window);
  // Moves the window to where it goes on its monitor.
  void placeOnMonitor(const Rect& placement);
  // The DPI the window is drawn at.
  int dpi() const { return dpi_; }
  // "Loading" in the middle of the window, or nothing but black. Shown as
  // the window is made.
  void showLoading(bool shown);
  bool loadingShown() const;
  // Plain black by the monitor's role (黑屏): no clock, no "Loading".
  void setBlack(bool black) { black_ = black; }
  bool black() const { return black_; }

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  std::function<void()> created_;
  std::function<void()> sized_;
  std::function<void()> dpiChanged_;
  // Centres "Loading" in the window as it is, its size and font at `dpi`.
  void fitLabel(int dpi);
  HWND loadingLabel_ = nullptr;
  int dpi_ = 0;  // 0: font not made yet
  bool black_ = false;
  UniqueFont loadingFont_;
};

}  // namespace tessaly
