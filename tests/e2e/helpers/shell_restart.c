/* What a program sees of a shell restart, in two steps:
     shell_restart.exe forget <class> <icon id>   the notification area loses
         the icon of the first top-level window of that class
     shell_restart.exe announce                   the new taskbar broadcasts
         "TaskbarCreated" to every top-level window
   Exit code 0 when done, 3 when no such window exists, 4 when the shell or
   the broadcast refuses. */
#include <windows.h>
#include <shellapi.h>
#include <stdlib.h>

int wmain(int argc, wchar_t** argv) {
  if (argc >= 4 && lstrcmpW(argv[1], L"forget") == 0) {
    HWND window = FindWindowW(argv[2], NULL);
    if (!window) return 3;
    NOTIFYICONDATAW data = {0};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = (UINT)wcstoul(argv[3], NULL, 0);
    return Shell_NotifyIconW(NIM_DELETE, &data) ? 0 : 4;
  }
  if (argc >= 2 && lstrcmpW(argv[1], L"announce") == 0) {
    UINT created = RegisterWindowMessageW(L"TaskbarCreated");
    return created && PostMessageW(HWND_BROADCAST, created, 0, 0) ? 0 : 4;
  }
  return 2;
}
