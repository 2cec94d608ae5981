// Whether one of the program's own shown windows lies above a top-level window
// and hides the whole of it, as ClockWindow hides the backdrop on its monitor.
#pragma once

#include <windows.h>

namespace tessaly {

bool coveredByOwnWindow(HWND window);

}  // namespace tessaly
