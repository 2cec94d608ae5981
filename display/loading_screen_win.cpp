/*
 * Makes the loading screen's static labels and colours them when they ask their parent how to
 * paint.
 */
#include "display/loading_screen_win.h"

namespace tessaly {

HWND createLoadingLabel(HWND parent, const wchar_t* text, int width, int height, bool visible) {
  return CreateWindowExW(
      0, L"STATIC", text,
      WS_CHILD | WS_CLIPSIBLINGS | SS_LEFT | SS_NOPREFIX | (visible ? WS_VISIBLE : 0), 0, 0, width,
      height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

LRESULT paintLoadingLabel(HDC dc) {
  SetTextColor(dc, kLoadingTextColour);
  SetBkMode(dc, TRANSPARENT);
  // A stock brush belongs to the system, so nobody has to delete it.
  return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
}

}  // namespace tessaly
