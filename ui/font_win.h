#pragma once

#include <windows.h>

#include <string_view>

#include "base/handles_win.h"

namespace tessaly {

// A font by face name and character height in pixels. The system substitutes
// a close face when the named one is missing.
UniqueFont makeFont(std::string_view face, int height, int weight = FW_NORMAL,
                    BYTE charset = GB2312_CHARSET);

// Sets a control's font without redrawing the window twice.
void setControlFont(HWND control, HFONT font);

}  // namespace tessaly
