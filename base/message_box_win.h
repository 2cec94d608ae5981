// A message box in the topmost band, in front of full-screen topmost windows
// (ours, while the clock is up), whatever the system does with MB_TOPMOST.
#pragma once

#include <windows.h>

namespace tessaly {

// MessageBoxW without an owner, with MB_TOPMOST added to `type`.
int showTopmostMessage(const wchar_t* text, const wchar_t* caption, UINT type);

}  // namespace tessaly
