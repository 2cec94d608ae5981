// What the two full-screen windows show until the clock's web view covers them.
#pragma once

#include <windows.h>

#include "app/handles_win.h"

namespace tessaly {

inline constexpr char kLoadingFace[] = "微软雅黑 Black";
inline constexpr int kLoadingWeight = 900;
inline constexpr COLORREF kLoadingTextColour = RGB(0xbb, 0xbb, 0xbb);

// A transparent label: static text drawn over the window's black background.
// It clips its siblings so that a repaint never draws over the web view above it.
HWND createLoadingLabel(HWND parent, const wchar_t* text, int width, int height, bool visible);

// WM_CTLCOLORSTATIC for the loading screen's labels.
LRESULT paintLoadingLabel(HDC dc);

}  // namespace tessaly
