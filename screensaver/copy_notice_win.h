// The notice of a refused second copy, "程序已经在后台了哦". The running copy's
// clock is topmost and takes the top of that band back whenever it loses the
// foreground, so the notice is shown topmost and in the foreground, and the
// clock leaves it there until it is answered.
#pragma once

#include <windows.h>

#include <string>

namespace tessaly {

// Shows the notice (OK, information icon, task-modal, no owner) and returns
// once it has been answered. With the running copy's program file (see
// runningCopyPath) the notice names it and says whether it is this folder's.
void showCopyNotice(const std::string& runningPath = {});

// The program file of the copy that runs, found by its clock window; empty
// when there is none yet (both copies starting together) or it cannot be
// asked (another account's process).
std::string runningCopyPath();

// The notice's window while one is shown, by this process or another copy of
// the same executable.
HWND findCopyNotice();
// `window` is such a notice: the message box's class and caption, shown by a
// process whose image is this process's own executable. Sends no message.
bool isCopyNotice(HWND window);

}  // namespace tessaly
