/* Lists the visible top-level windows of a class with whether each is in the
   topmost band, one "topmost=<0|1>" line each:
     topmost_windows.exe <class>
   Exit code 0. */
#include <windows.h>
#include <stdio.h>

static const wchar_t* wanted;

static BOOL CALLBACK visit(HWND window, LPARAM unused) {
  wchar_t name[256];
  (void)unused;
  if (!GetClassNameW(window, name, 256) || lstrcmpW(name, wanted) != 0) return TRUE;
  if (!IsWindowVisible(window)) return TRUE;
  printf("topmost=%d\n", (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0);
  return TRUE;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  wanted = argv[1];
  EnumWindows(visit, 0);
  return 0;
}
