// The clock drawn with GDI, where no web view shows the page: the preview in
// the Screen Saver dialog, and the full-screen clock when the web view
// runtime is missing. One call paints the whole face into a rectangle.
#pragma once

#include <windows.h>

#include "config/settings.h"

namespace tessaly {

// Paints the time as two flip cards (hours, minutes) on black, filling
// `area`; the hour format and brightness come from `settings`.
void paintClockFace(HDC dc, const RECT& area, const SYSTEMTIME& time, const AppSettings& settings);

// The face at the current local time, drawn off screen first so that no
// half-drawn card ever shows. Returns the minute shown.
WORD paintClockFaceNow(HDC dc, const RECT& area, const AppSettings& settings);

}  // namespace tessaly
