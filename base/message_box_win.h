// A message box in the topmost band, in front of full-screen topmost windows
// (ours, while the clock is up), whatever the system does with MB_TOPMOST.
#pragma once

#include <windows.h>

namespace tessaly {

// MessageBoxW with MB_TOPMOST added to `type`, made DPI-unaware as every
// small window of ours. With an `owner` the box is
// modal to it, and the system gives the owner back the activation (and so the
// keyboard) when the box closes; without one, nothing of ours may get it back.
int showTopmostMessage(const wchar_t* text, const wchar_t* caption, UINT type,
                       HWND owner = nullptr);

}  // namespace tessaly
