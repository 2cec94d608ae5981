/*
 * Ends a second copy at start-up; the log is closed explicitly because ExitProcess skips the
 * destructor in wWinMain.
 */
#include "app/single_instance_win.h"

#include <windows.h>

#include "base/log_win.h"
#include "screensaver/copy_notice_win.h"

namespace tessaly {

void SingleInstance::ensure() {
  event_.reset(CreateEventW(nullptr, FALSE, FALSE, L"Tessaly"));
  if (event_ && GetLastError() == ERROR_ALREADY_EXISTS) {
    showCopyNotice(runningCopyPath());
    endLog();
    ExitProcess(0);
  }
}

}  // namespace tessaly
