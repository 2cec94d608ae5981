#include "ui/radio_button_win.h"

namespace tessaly {

bool RadioButton::create(HWND parent, const Rect& r, std::string_view text, bool visible) {
  return createControl(parent, L"BUTTON", BS_RADIOBUTTON | WS_TABSTOP | (visible ? WS_VISIBLE : 0),
                       0, r, text);
}

bool RadioButton::checked() const {
  return hwnd() && SendMessageW(hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void RadioButton::setChecked(bool checked) {
  if (!hwnd()) return;
  FromCode guard(*this);
  SendMessageW(hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  // The button class leaves only the chosen one of a set to the Tab key, the
  // arrows being a dialog box's way through the rest; our windows have Tab
  // alone, so every choice stays a stop.
  SetWindowLongPtrW(hwnd(), GWL_STYLE, GetWindowLongPtrW(hwnd(), GWL_STYLE) | WS_TABSTOP);
}

bool RadioButton::notified(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
  result = 0;
  if (!settingFromCode() && onClick) onClick();
  return true;
}

}  // namespace tessaly
