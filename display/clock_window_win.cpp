#include "display/clock_window_win.h"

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
  loadingLabel_ = createLoadingLabel(hwnd(), L"Loading", kLoadingLabelSize.width,
                                     kLoadingLabelSize.height, true);
  closeButton_ = CreateWindowExW(0, L"BUTTON", L"关闭", WS_CHILD | WS_CLIPSIBLINGS | BS_PUSHBUTTON,
                                 0, 0, kCloseButtonSize.width, kCloseButtonSize.height, hwnd(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCloseButtonId)),
                                 GetModuleHandleW(nullptr), nullptr);
  hintLabel_ =
      createLoadingLabel(hwnd(), kHint, kHintLabelSize.width, kHintLabelSize.height, false);
  loadingFont_ = makeFont(kLoadingFace, 96, kLoadingWeight);
  hintFont_ = makeFont(kLoadingFace, 29, kLoadingWeight);
  buttonFont_ = makeFont(kLoadingFace, 27, kLoadingWeight);
  setControlFont(loadingLabel_, loadingFont_.get());
  setControlFont(hintLabel_, hintFont_.get());
  setControlFont(closeButton_, buttonFont_.get());
}

void ClockWindow::applyLayout(const LoadingLayout& layout) {
  auto place = [](HWND control, const Rect& r) {
    MoveWindow(control, r.left, r.top, r.width, r.height, TRUE);
  };
  place(hwnd(), layout.window);
  // The controls are centred on the size the window really got.
  RECT actual{};
  GetWindowRect(hwnd(), &actual);
  const LoadingLayout fitted =
      layoutClock(actual.right - actual.left, actual.bottom - actual.top, 1.0, kLoadingLabelSize,
                  kCloseButtonSize, kHintLabelSize);
  place(loadingLabel_, fitted.loadingLabel);
  place(closeButton_, fitted.closeButton);
  place(hintLabel_, fitted.hintLabel);
}

void ClockWindow::setTimerPeriod(unsigned milliseconds) {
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
  if (isCloseRequest(message, wParam)) return 0;
  LRESULT handled = 0;
  if (message != WM_NCCREATE && message != WM_CREATE &&
      events_.clockWindowMessage(message, wParam, lParam, handled)) {
    return handled;
  }
  switch (message) {
    case WM_CREATE:
      createControls();
      events_.clockWindowCreated();
      return 0;
    case WM_SIZE:
      events_.clockWindowSized();
      return 0;
    case WM_TIMER:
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
