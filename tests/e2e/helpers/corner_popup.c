/* A topmost pop-up over the bottom-right corner of the primary monitor that
   keeps itself on top and asks for the foreground, as a call pop-up would:
     corner_popup.exe <log file>
   Writes "ready" once shown, then "click" for every left button press that
   reaches it. Ends when the log's folder holds a file named "stop". */
#include <windows.h>
#include <stdio.h>

static const wchar_t kClass[] = L"TessalyCornerPopup";
static FILE* out;
static wchar_t stopFile[MAX_PATH];

static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      fputs("click\n", out);
      fflush(out);
      return 0;
    case WM_TIMER:
      SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      if (GetForegroundWindow() != window) SetForegroundWindow(window);
      if (GetFileAttributesW(stopFile) != INVALID_FILE_ATTRIBUTES) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  out = _wfopen(argv[1], L"w");
  if (!out) return 2;
  lstrcpynW(stopFile, argv[1], MAX_PATH);
  wchar_t* slash = wcsrchr(stopFile, L'\\');
  if (!slash) return 2;
  lstrcpyW(slash + 1, L"stop");
  WNDCLASSW wc = {0};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = GetModuleHandleW(NULL);
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = kClass;
  if (!RegisterClassW(&wc)) return 2;
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  HWND window =
      CreateWindowExW(WS_EX_TOPMOST, kClass, L"corner pop-up", WS_POPUP | WS_VISIBLE, width - 300,
                      height - 150, 300, 150, NULL, NULL, wc.hInstance, NULL);
  if (!window) return 2;
  SetTimer(window, 1, 20, NULL);
  fputs("ready\n", out);
  fflush(out);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) DispatchMessageW(&msg);
  fclose(out);
  return 0;
}
