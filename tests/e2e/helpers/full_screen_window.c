/* Plays a borderless full-screen film: a window without frame or caption that
   covers the primary monitor, painted magenta, in front of ordinary windows.
     full_screen_window.exe
   WM_CLOSE (post_message.exe TessalyFullScreenHelper 16 0 0) ends it with 0.
   It takes the foreground back from ordinary windows every half second, but
   leaves it to topmost ones such as a screensaver. */
#include <windows.h>

static const wchar_t kClass[] = L"TessalyFullScreenHelper";
static const COLORREF kMagenta = RGB(255, 0, 255);

static void keepInFront(HWND window) {
  HWND front = GetForegroundWindow();
  if (front == window) return;
  if (front && (GetWindowLongPtrW(front, GWL_EXSTYLE) & WS_EX_TOPMOST)) return;
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window);
}

static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      keepInFront(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

int wmain(void) {
  WNDCLASSW wc = {0};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = GetModuleHandleW(NULL);
  wc.hbrBackground = CreateSolidBrush(kMagenta);
  wc.lpszClassName = kClass;
  if (!RegisterClassW(&wc)) return 2;
  HWND window = CreateWindowExW(WS_EX_TOPMOST, kClass, L"full-screen film", WS_POPUP, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                NULL, NULL, wc.hInstance, NULL);
  if (!window) return 3;
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetTimer(window, 1, 500, NULL);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
