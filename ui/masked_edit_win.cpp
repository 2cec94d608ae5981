#include "ui/masked_edit_win.h"

namespace tessaly {

bool MaskedEdit::create(HWND parent, const Rect& r, bool visible) {
  if (!createControl(
          parent, L"EDIT",
          ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER | (visible ? WS_VISIBLE : 0), 0, r,
          {})) {
    return false;
  }
  setMask(kDefaultMask);
  return true;
}

void MaskedEdit::setMask(wchar_t mask) {
  if (!hwnd()) return;
  SendMessageW(hwnd(), EM_SETPASSWORDCHAR, mask, 0);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

wchar_t MaskedEdit::mask() const {
  return hwnd() ? static_cast<wchar_t>(SendMessageW(hwnd(), EM_GETPASSWORDCHAR, 0, 0)) : 0;
}

void MaskedEdit::focus() {
  if (hwnd()) SetFocus(hwnd());
}

bool MaskedEdit::notified(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_COMMAND || HIWORD(wParam) != EN_CHANGE) return false;
  result = 0;
  if (!settingFromCode()) changed();
  return true;
}

bool MaskedEdit::controlMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_KEYDOWN: {
      HWND window = hwnd();
      if (onKeyDown) onKeyDown(static_cast<unsigned>(wParam));
      // The handler may have closed the window and with it this object's
      // owner: look only at the handle kept on the stack.
      if (!IsWindow(window)) {
        result = 0;
        return true;
      }
      return false;
    }
    case WM_CHAR:
      // A one-line edit box beeps at Enter; Enter is a key event here, not text.
      if (wParam == L'\r' || wParam == L'\n') {
        result = 0;
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace tessaly
