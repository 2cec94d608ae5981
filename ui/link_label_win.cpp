#include "ui/link_label_win.h"

namespace tessaly {

bool LinkLabel::create(HWND parent, const Rect& r, std::string_view text, Align align) {
  if (!Label::create(parent, r, text, align)) return false;
  // Clicks are told to the parent only with SS_NOTIFY.
  SetWindowLongPtrW(hwnd(), GWL_STYLE, GetWindowLongPtrW(hwnd(), GWL_STYLE) | SS_NOTIFY);
  return true;
}

bool LinkLabel::notified(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_COMMAND || HIWORD(wParam) != STN_CLICKED) return false;
  result = 0;
  if (onClick) onClick();
  return true;
}

}  // namespace tessaly
