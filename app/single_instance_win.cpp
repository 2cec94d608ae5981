#include "app/single_instance_win.h"

#include <windows.h>

namespace tessaly {

void SingleInstance::ensure() {
  event_.reset(CreateEventW(nullptr, FALSE, FALSE, L"Tessaly"));
  if (event_ && GetLastError() == ERROR_ALREADY_EXISTS) {
    MessageBoxW(nullptr, L"程序已经在后台了哦", L"友情提醒:",
                MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
    ExitProcess(0);
  }
}

}  // namespace tessaly
