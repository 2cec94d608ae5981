/* Posts one window message to the first top-level window of a class, as the
   shell posts the tray icon's callback message to its owner:
     post_message.exe <class> <message> <wParam> <lParam>
   Exit code 0 when posted, 3 when no such window exists. */
#include <windows.h>
#include <stdlib.h>

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) return 2;
  HWND window = FindWindowW(argv[1], NULL);
  if (!window) return 3;
  return PostMessageW(window, (UINT)wcstoul(argv[2], NULL, 0), (WPARAM)wcstoull(argv[3], NULL, 0),
                      (LPARAM)wcstoll(argv[4], NULL, 0))
             ? 0
             : 4;
}
