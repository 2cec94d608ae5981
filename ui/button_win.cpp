/*
 * Wraps the system's BUTTON window: a click, real or from click(), reaches the parent as
 * WM_COMMAND, and Control::route hands it to notified, which runs onClick.
 */
#include "ui/button_win.h"

namespace tessaly {

bool Button::create(HWND parent, const Rect& r, std::string_view text, bool visible) {
  return createControl(parent, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | (visible ? WS_VISIBLE : 0),
                       0, r, text);
}

void Button::setPicture(HBITMAP picture) {
  if (!hwnd()) return;
  // Without BS_BITMAP the button would not show the image alone.
  SetWindowLongPtrW(hwnd(), GWL_STYLE, GetWindowLongPtrW(hwnd(), GWL_STYLE) | BS_BITMAP);
  SendMessageW(hwnd(), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
}

void Button::click() {
  if (hwnd() && !disabled()) SendMessageW(hwnd(), BM_CLICK, 0, 0);
}

bool Button::notified(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
  result = 0;
  if (onClick) onClick();
  return true;
}

}  // namespace tessaly
