/*
 * Runs a full-screen popup with one child label, "Loading", and keeps the label centred as the
 * window moves, resizes or changes DPI. fitLabel does that work for both the messages and
 * applyLayout, and dpi_ remembers the scale of the last font made.
 */
#include "display/backdrop_window_win.h"

#include "base/dpi_win.h"
#include "display/loading_screen_win.h"
#include "ui/font_win.h"

namespace tessaly {

bool BackdropWindow::create(std::function<void()> created) {
  // Stored first, because WM_CREATE arrives while createWindow is still running and calls it.
  created_ = std::move(created);
  return createWindow(0, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kStoredWidth,
                      kStoredHeight) != nullptr;
}

void BackdropWindow::fitLabel(int dpi) {
  if (dpi != dpi_) {
    dpi_ = dpi;
    loadingFont_ = makeFont(kLoadingFace, scaledForDpi(96, dpi), kLoadingWeight);
    SendMessageW(loadingLabel_, WM_SETFONT, reinterpret_cast<WPARAM>(loadingFont_.get()), TRUE);
  }
  // Measures the window as it is, since the system may not grant the size asked for. A popup
  // without a border has a client area of the same size, so the result serves as child
  // coordinates.
  RECT actual{};
  GetWindowRect(hwnd(), &actual);
  const Rect label = centred(actual.right - actual.left, actual.bottom - actual.top,
                             scaledForDpi(kLoadingLabelSize, dpi));
  MoveWindow(loadingLabel_, label.left, label.top, label.width, label.height, TRUE);
}

void BackdropWindow::showLoading(bool shown) {
  if (loadingLabel_) ShowWindow(loadingLabel_, shown ? SW_SHOWNA : SW_HIDE);
}

bool BackdropWindow::loadingShown() const {
  // Reads the label's own style bit; IsWindowVisible would also say no whenever the backdrop
  // itself is hidden.
  return loadingLabel_ && (GetWindowLongPtrW(loadingLabel_, GWL_STYLE) & WS_VISIBLE);
}

void BackdropWindow::applyLayout(const Rect& window) {
  MoveWindow(hwnd(), window.left, window.top, window.width, window.height, TRUE);
  // Asked after the move, which may have taken the window to a monitor with another DPI.
  fitLabel(windowDpi(hwnd()));
}

void BackdropWindow::placeOnMonitor(const Rect& placement) {
  MoveWindow(hwnd(), placement.left, placement.top, placement.width, placement.height, TRUE);
}

LRESULT BackdropWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (isCloseOrMinimiseRequest(message, wParam)) return 0;
  switch (message) {
    case WM_CREATE:
      loadingLabel_ = createLoadingLabel(hwnd(), L"Loading", kLoadingLabelSize.width,
                                         kLoadingLabelSize.height, true);
      fitLabel(windowDpi(hwnd()));
      if (created_) created_();
      return 0;
    case WM_DPICHANGED: {
      const RECT& r = *reinterpret_cast<const RECT*>(lParam);
      // The suggested rectangle is applied first, so that fitLabel then centres the label in the
      // new size.
      SetWindowPos(hwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      fitLabel(LOWORD(wParam));
      if (dpiChanged_) dpiChanged_();
      return 0;
    }
    case WM_MOVE:  // the web view is told of moves as well
    case WM_SIZE:
      // The window is laid out at the primary's size and then maximised on
      // its own monitor: the label follows the size it ends up with.
      if (loadingLabel_ && dpi_) fitLabel(dpi_);
      if (sized_) sized_();
      return 0;
    case WM_CTLCOLORSTATIC:
      return paintLoadingLabel(reinterpret_cast<HDC>(wParam));
    default:
      break;
  }
  return defaultProc(message, wParam, lParam);
}

}  // namespace tessaly
