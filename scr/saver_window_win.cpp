/*
 * A black popup covering one monitor that turns the keys, buttons, wheel turns and mouse moves it
 * receives into saverInput calls on its Events. Each message goes through input() first; what that
 * leaves is handled here as painting, cursor or system command, or goes on to defaultProc.
 */
#include "scr/saver_window_win.h"

namespace tessaly {

bool SaverWindow::create(const Rect& monitor) {
  return createWindow(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"tessaly-screensaver",
                      WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, monitor.left, monitor.top,
                      monitor.width, monitor.height) != nullptr;
}

void SaverWindow::showClockFace() {
  RECT client{};
  GetClientRect(hwnd(), &client);
  clock_.create(hwnd(), client, nativeClockLook(settings_));
}

void SaverWindow::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd(), &ps);
  RECT client{};
  GetClientRect(hwnd(), &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EndPaint(hwnd(), &ps);
}

// Input that reaches this window rather than the web view over it; the
// run's hooks see the rest.
bool SaverWindow::input(UINT message, WPARAM, LPARAM) {
  // Read from the cursor because key messages carry no position and mouse moves and clicks carry
  // client coordinates, while Events expects screen ones.
  POINT at{};
  GetCursorPos(&at);
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      events_.saverInput(SaverInput::KeyDown, at.x, at.y);
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      events_.saverInput(SaverInput::ButtonDown, at.x, at.y);
      return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      events_.saverInput(SaverInput::Wheel, at.x, at.y);
      return true;
    case WM_MOUSEMOVE:
      events_.saverInput(SaverInput::Move, at.x, at.y);
      return true;
    default:
      return false;
  }
}

LRESULT SaverWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (input(message, wParam, lParam)) return 0;
  switch (message) {
    case WM_ERASEBKGND:
      // Nonzero reports the background as erased, so paint() alone fills the black.
      return 1;
    case WM_PAINT:
      paint();
      return 0;
    case WM_SETCURSOR:
      SetCursor(nullptr);
      return TRUE;
    // Windows uses the low four bits of wParam itself, so they are masked off before the
    // comparison.
    case WM_SYSCOMMAND:
      // Windows asks a running screensaver to start another: no.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 0;
      break;
    default:
      break;
  }
  return defaultProc(message, wParam, lParam);
}

}  // namespace tessaly
