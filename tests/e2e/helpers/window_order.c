/* Where one top-level window stands against another, by their titles:
     window_order.exe <title> <other title>
   prints "topmost=<0|1> foreground=<0|1> above=<0|1>": whether the first
   window is in the topmost band, is the foreground window, and comes before
   the other in the order of the windows (nearer the viewer). Exit code 3
   when either window is missing. */
#include <windows.h>
#include <stdio.h>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  HWND first = FindWindowW(NULL, argv[1]);
  HWND other = FindWindowW(NULL, argv[2]);
  if (!first || !other) return 3;
  int above = 0;
  for (HWND w = GetTopWindow(NULL); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == first) {
      above = 1;
      break;
    }
    if (w == other) break;
  }
  printf("topmost=%d foreground=%d above=%d\n",
         (GetWindowLongPtrW(first, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0,
         GetForegroundWindow() == first ? 1 : 0, above);
  fflush(stdout);
  return 0;
}
