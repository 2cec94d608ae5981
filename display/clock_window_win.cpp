/*
 * Runs the native side of the main clock window: it makes the popup and its three loading-screen
 * controls, fits them to the window's real size and DPI, and turns window messages into calls on
 * Events. Control starts in create(), during which WM_CREATE builds the controls, fits them and
 * then tells the owner. Later changes of place or scale arrive through applyLayout or
 * WM_DPICHANGED, and both end in fitControls, which measures the window, so the window has to be
 * moved before it is called.
 */
#include "display/clock_window_win.h"

#include "base/dpi_win.h"
#include "display/loading_screen_win.h"
#include "ui/font_win.h"

namespace tessaly {

namespace {
constexpr wchar_t kHint[] =
    L"如果你一直卡在这个界面，\r\n可能是因为edge加载异常，\r\n请尝试关闭后重启本软件。";
}  // namespace

bool ClockWindow::create() {
  return createWindow(0, L"tessaly", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kStoredWidth,
                      kStoredHeight) != nullptr;
}

void ClockWindow::createControls() {
  // The label starts visible, while the button and the hint start hidden until showCloseButton and
  // showHint reveal them.
  loadingLabel_ = createLoadingLabel(hwnd(), L"Loading", kLoadingLabelSize.width,
                                     kLoadingLabelSize.height, true);
  // For a child window the menu argument carries the control's identifier, which WM_COMMAND hands
  // back in the low word of wParam.
  closeButton_ = CreateWindowExW(0, L"BUTTON", L"关闭", WS_CHILD | WS_CLIPSIBLINGS | BS_PUSHBUTTON,
                                 0, 0, kCloseButtonSize.width, kCloseButtonSize.height, hwnd(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCloseButtonId)),
                                 GetModuleHandleW(nullptr), nullptr);
  hintLabel_ =
      createLoadingLabel(hwnd(), kHint, kHintLabelSize.width, kHintLabelSize.height, false);
}

void ClockWindow::fitControls(int dpi) {
  // dpi_ starts at 0, so the first call with a real DPI makes the fonts; a mere resize keeps them.
  if (dpi != dpi_) {
    // The fonts are drawn for 96 DPI: at another DPI they grow with the
    // controls, so that the loading screen looks the same at every scale.
    dpi_ = dpi;
    loadingFont_ = makeFont(kLoadingFace, scaledForDpi(96, dpi), kLoadingWeight);
    hintFont_ = makeFont(kLoadingFace, scaledForDpi(29, dpi), kLoadingWeight);
    buttonFont_ = makeFont(kLoadingFace, scaledForDpi(27, dpi), kLoadingWeight);
    setControlFont(loadingLabel_, loadingFont_.get());
    setControlFont(hintLabel_, hintFont_.get());
    setControlFont(closeButton_, buttonFont_.get());
  }
  auto place = [](HWND control, const Rect& r) {
    MoveWindow(control, r.left, r.top, r.width, r.height, TRUE);
  };
  RECT actual{};
  GetWindowRect(hwnd(), &actual);
  const LoadingLayout fitted =
      layoutLoadingScreen(actual.right - actual.left, actual.bottom - actual.top, dpi,
                          kLoadingLabelSize, kCloseButtonSize, kHintLabelSize);
  place(loadingLabel_, fitted.loadingLabel);
  place(closeButton_, fitted.closeButton);
  place(hintLabel_, fitted.hintLabel);
}

// Uses just layout.window; the control rectangles in `layout` are worked out afresh by
// fitControls.
void ClockWindow::applyLayout(const LoadingLayout& layout) {
  MoveWindow(hwnd(), layout.window.left, layout.window.top, layout.window.width,
             layout.window.height, TRUE);
  // The controls are centred on the size the window really got.
  fitControls(windowDpi(hwnd()));
}

void ClockWindow::setTimerPeriod(unsigned milliseconds) {
  // SetTimer on a running id restarts its countdown, so repeated calls with the same period would
  // keep delaying the tick.
  if (milliseconds == timerPeriod_) return;
  timerPeriod_ = milliseconds;
  if (milliseconds == 0) {
    KillTimer(hwnd(), kTimerId);
  } else {
    SetTimer(hwnd(), kTimerId, milliseconds, nullptr);
  }
}

void ClockWindow::showCloseButton(bool show) {
  ShowWindow(closeButton_, show ? SW_SHOW : SW_HIDE);
}

void ClockWindow::showHint(bool show) {
  ShowWindow(hintLabel_, show ? SW_SHOW : SW_HIDE);
}

LRESULT ClockWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Refused ahead of the owner's hook, and without reaching the default procedure, which would
  // destroy the window on WM_CLOSE.
  if (isCloseOrMinimiseRequest(message, wParam)) return 0;
  LRESULT handled = 0;
  // The creation messages bypass the hook: an owner that claimed WM_CREATE would leave the window
  // without its controls.
  if (message != WM_NCCREATE && message != WM_CREATE &&
      events_.clockWindowMessage(message, wParam, lParam, handled)) {
    return handled;
  }
  switch (message) {
    case WM_CREATE:
      createControls();
      fitControls(windowDpi(hwnd()));
      events_.clockWindowCreated();
      return 0;
    case WM_DPICHANGED: {
      // The monitor's scale changed, or the window reached another monitor:
      // the system's suggested rectangle keeps it on the same monitor area.
      const RECT& r = *reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      fitControls(LOWORD(wParam));
      events_.clockWindowDpiChanged();
      return 0;
    }
    case WM_MOVE:  // the web view is told of moves as well
    case WM_SIZE:
      events_.clockWindowSized();
      return 0;
    case WM_TIMER:
      // Another timer's id goes on to the default procedure.
      if (wParam == kTimerId) {
        events_.monitorTick();
        return 0;
      }
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == kCloseButtonId && HIWORD(wParam) == BN_CLICKED) {
        events_.closeButtonClicked();
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      return paintLoadingLabel(reinterpret_cast<HDC>(wParam));
    case WM_DESTROY:
      events_.clockWindowDestroying();
      return 0;
    default:
      break;
  }
  return defaultProc(message, wParam, lParam);
}

}  // namespace tessaly
