/*
 * Wraps the system edit box with a length limit and turns its messages into callbacks: keys are
 * caught in controlMessage, while changes and the loss of focus come in through notified.
 */
#include "ui/text_edit_win.h"

namespace tessaly {

bool TextEdit::create(HWND parent, const Rect& r, int maxLength, bool visible) {
  if (!createControl(
          parent, L"EDIT",
          ES_AUTOHSCROLL | ES_CENTER | WS_TABSTOP | WS_BORDER | (visible ? WS_VISIBLE : 0), 0, r,
          {})) {
    return false;
  }
  SendMessageW(hwnd(), EM_LIMITTEXT, static_cast<WPARAM>(maxLength), 0);
  return true;
}

bool TextEdit::controlMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    if (onEnter) onEnter();
    result = 0;
    return true;
  }
  // A one-line edit box beeps at the Enter character.
  if (message == WM_CHAR && (wParam == L'\r' || wParam == L'\n')) {
    result = 0;
    return true;
  }
  return false;
}

bool TextEdit::notified(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  if (message != WM_COMMAND) return false;
  switch (HIWORD(wParam)) {
    case EN_CHANGE:
      result = 0;
      // The edit box sends EN_CHANGE for text set by code too; that must not look like the user's
      // typing.
      if (!settingFromCode()) changed();
      return true;
    case EN_KILLFOCUS:
      result = 0;
      if (onFocusLost) onFocusLost();
      return true;
    default:
      return false;
  }
}

}  // namespace tessaly
