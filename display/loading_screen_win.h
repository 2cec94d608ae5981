// What ClockWindow and the backdrops show until the clock's web views cover
// them, and the requests they refuse.
#pragma once

#include <windows.h>

#include "base/handles_win.h"

namespace tessaly {

inline constexpr char kLoadingFace[] = "微软雅黑 Black";
inline constexpr int kLoadingWeight = 900;
inline constexpr COLORREF kLoadingTextColour = RGB(0xbb, 0xbb, 0xbb);

// A transparent label: static text drawn over the window's black background.
// It clips its siblings so that a repaint never draws over the web view above it.
HWND createLoadingLabel(HWND parent, const wchar_t* text, int width, int height, bool visible);

// WM_CTLCOLORSTATIC for the loading screen's labels.
LRESULT paintLoadingLabel(HDC dc);

// A close or a minimise asked for by the user (Alt+F4, the system menu,
// WM_CLOSE from outside). The full-screen windows refuse both in every state:
// with a password set they are the lock, a minimised one shows the desktop,
// and the program's own exits never go this way.
inline bool isCloseOrMinimiseRequest(UINT message, WPARAM wParam) {
  if (message == WM_CLOSE) return true;
  const WPARAM command = wParam & 0xFFF0;
  return message == WM_SYSCOMMAND && (command == SC_CLOSE || command == SC_MINIMIZE);
}

}  // namespace tessaly
