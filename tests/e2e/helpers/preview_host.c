/* Stands in for the Screen Saver dialog's little screen: a white window
   titled "预览宿主" (400 x 300 at 100,100) whose handle it prints, in decimal,
   as its first output line. When a child window appears in it, it prints
   "child <class> <width>x<height>". As the dialog whose "设置" starts
   "/c:<handle>", it reports a window it owns: "owned <class> enabled=<0|1>"
   when one appears and "owned gone enabled=<0|1>" when it has gone, each
   with whether the host itself then takes input. It closes itself, and so
   takes its children away, when it receives WM_CLOSE; the process then ends
   with 0. */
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

static HWND owned = NULL;

/* Another program's window: the host's own process owns helper windows of
   the system's (the input method's) as well. Only once it shows: like a
   dialog box, the owned window is made hidden and its owner disabled before
   it appears, so a hidden one may not have disabled its owner yet. */
static BOOL CALLBACK findOwned(HWND candidate, LPARAM host) {
  DWORD process = 0;
  if (GetWindow(candidate, GW_OWNER) != (HWND)host || !IsWindowVisible(candidate)) return TRUE;
  GetWindowThreadProcessId(candidate, &process);
  if (process == GetCurrentProcessId()) return TRUE;
  owned = candidate;
  return FALSE;
}

static void reportOwned(HWND window) {
  wchar_t name[64] = L"";
  char utf8[256] = "";
  if (!owned) {
    EnumWindows(findOwned, (LPARAM)window);
    if (!owned) return;
    /* In UTF-8: the C runtime's own conversion knows no Chinese. */
    GetClassNameW(owned, name, 64);
    WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof(utf8), NULL, NULL);
    printf("owned %s enabled=%d\n", utf8, IsWindowEnabled(window) ? 1 : 0);
    fflush(stdout);
  } else if (!IsWindow(owned)) {
    printf("owned gone enabled=%d\n", IsWindowEnabled(window) ? 1 : 0);
    fflush(stdout);
    owned = INVALID_HANDLE_VALUE; /* reported once */
  }
}

static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    if (!reported) EnumChildWindows(window, reportChild, 0);
    if (owned != INVALID_HANDLE_VALUE) reportOwned(window);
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
