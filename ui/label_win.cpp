/*
 * Creates a system STATIC control; SS_NOPREFIX shows an ampersand as typed, and SS_CENTERIMAGE
 * does the vertical centring.
 */
#include "ui/label_win.h"

namespace tessaly {

bool Label::create(HWND parent, const Rect& r, std::string_view text, Align align, bool visible) {
  DWORD style = SS_NOPREFIX | SS_CENTERIMAGE | (visible ? WS_VISIBLE : 0);
  style |= align == Align::Centre ? SS_CENTER : align == Align::Right ? SS_RIGHT : SS_LEFT;
  return createControl(parent, L"STATIC", style, 0, r, text);
}

}  // namespace tessaly
