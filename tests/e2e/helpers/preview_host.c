/* Stands in for the Screen Saver dialog's little screen: a white window
   titled "预览宿主" (400 x 300 at 100,100) whose handle it prints, in decimal,
   as its first output line. When a child window appears in it, it prints
   "child <class> <width>x<height>". It closes itself, and so takes its
   children away, when it receives WM_CLOSE; the process then ends with 0. */
#include <windows.h>
#include <stdio.h>

static BOOL reported = FALSE;

static BOOL CALLBACK reportChild(HWND child, LPARAM unused) {
  wchar_t name[64] = L"";
  RECT r;
  (void)unused;
  GetClassNameW(child, name, 64);
  GetClientRect(child, &r);
  printf("child %ls %ldx%ld\n", name, r.right, r.bottom);
  fflush(stdout);
  reported = TRUE;
  return FALSE;
}

static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && !reported) {
    EnumChildWindows(window, reportChild, 0);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int wmain(void) {
  WNDCLASSW wc = {0};
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleW(NULL);
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1); /* white */
  wc.lpszClassName = L"TessalyPreviewHost";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"预览宿主", WS_POPUP | WS_VISIBLE, 100, 100,
                                400, 300, NULL, NULL, wc.hInstance, NULL);
  if (!window) return 2;
  printf("%llu\n", (unsigned long long)(ULONG_PTR)window);
  fflush(stdout);
  SetTimer(window, 1, 100, NULL);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
