/*
 * Ties a Control to a child window in two ways: a window property leads from the handle back to
 * the object, and a subclass procedure shows the object its window's messages first. createControl
 * sets up both; the destructor or WM_NCDESTROY, whichever comes first, takes them down.
 * Notifications sent to the parent come back through route, which finds the sender's Control and
 * offers it the message. Without a window, the setters leave the screen alone and the getters
 * return empty values.
 */
#include "ui/control_win.h"

#include <commctrl.h>

#include <climits>

#include "base/text_win.h"
#include "ui/dialog_keys_win.h"

namespace tessaly {

namespace {
constexpr wchar_t kControlProp[] = L"tessaly.control";
// Together with subclassProc this identifies the subclass, so removal must pass the same pair.
constexpr UINT_PTR kSubclassId = 0x7e55;

// Every control gets an identifier of its own: notifications such as
// WM_DRAWITEM carry it, and 0 there stands for a menu.
UINT nextControlId() {
  // Runs from 0x100 to 0xfff0 and then starts over, so an identifier fits the 16 bits WM_COMMAND
  // has for it and is never 0.
  static UINT next = 0x100;
  const UINT id = next;
  next = next >= 0xfff0 ? 0x100 : next + 1;
  return id;
}

// The child window a notification to the parent is about, or null.
HWND senderOf(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // A menu or accelerator command has lParam 0, as does a window's own scroll bar, so these
    // yield null.
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
      return lParam ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom : nullptr;
    case WM_DRAWITEM:
      // wParam 0 is a menu item, which has no window.
      return wParam && lParam ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem : nullptr;
    default:
      return nullptr;
  }
}

bool isColourMessage(UINT message) {
  return message == WM_CTLCOLORSTATIC || message == WM_CTLCOLOREDIT || message == WM_CTLCOLORBTN ||
         message == WM_CTLCOLORLISTBOX;
}
}  // namespace

Control::~Control() {
  if (!hwnd_) return;
  HWND window = hwnd_;
  // Both links go before DestroyWindow, whose messages would otherwise reach an object whose
  // derived part is already destroyed.
  RemoveWindowSubclass(window, &Control::subclassProc, kSubclassId);
  RemovePropW(window, kControlProp);
  hwnd_ = nullptr;
  DestroyWindow(window);
}

bool Control::createControl(HWND parent, const wchar_t* windowClass, DWORD style, DWORD exStyle,
                            const Rect& r, std::string_view text) {
  // A second call is refused; it would lose the first window's handle.
  if (hwnd_) return false;
  HWND window = CreateWindowExW(exStyle, windowClass, widen(text).c_str(), style | WS_CHILD, r.left,
                                r.top, r.width, r.height, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nextControlId())),
                                GetModuleHandleW(nullptr), nullptr);
  if (!window) return false;
  hwnd_ = window;
  // The links are made after creation, so controlMessage does not see messages sent during
  // CreateWindowExW, such as WM_CREATE.
  SetPropW(window, kControlProp, this);
  SetWindowSubclass(window, &Control::subclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

Control* Control::fromHandle(HWND window) {
  return window ? static_cast<Control*>(GetPropW(window, kControlProp)) : nullptr;
}

bool Control::route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  Control* control = fromHandle(senderOf(message, wParam, lParam));
  if (!control) return false;
  // The control's own handler goes first and may override the colours. A control without colour
  // settings leaves the message to the parent.
  if (control->notified(message, wParam, lParam, result)) return true;
  if (isColourMessage(message) &&
      (control->textColour_ || control->backColour_ || control->transparent_)) {
    result = control->colourMessage(reinterpret_cast<HDC>(wParam));
    return true;
  }
  return false;
}

bool Control::notified(UINT, WPARAM, LPARAM, LRESULT&) {
  return false;
}

bool Control::controlMessage(UINT, WPARAM, LPARAM, LRESULT&) {
  return false;
}

LRESULT CALLBACK Control::subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR data) noexcept {
  auto* self = reinterpret_cast<Control*>(data);
  if (message == WM_NCDESTROY) {
    // The parent is taking its children with it: forget the handle.
    RemoveWindowSubclass(window, &Control::subclassProc, kSubclassId);
    RemovePropW(window, kControlProp);
    // The object outlives its window here; the null handle keeps the destructor from destroying it
    // again.
    self->hwnd_ = nullptr;
    return DefSubclassProc(window, message, wParam, lParam);
  }
  // This procedure is noexcept, so an escaping exception would end the program. After a catch the
  // message still gets its default handling if the window exists.
  try {
    LRESULT result = 0;
    if (self->controlMessage(message, wParam, lParam, result)) return result;
    if (message == WM_GETOBJECT &&
        answerGetObject(
            window, wParam, lParam,
            [](HWND w) -> const AccessibleSource* { return Control::fromHandle(w); }, result)) {
      return result;
    }
    // A key the control left alone may still be one the window answers.
    if (handleDialogKey(window, message, wParam)) return 0;
  } catch (...) {
  }
  // A handler may have destroyed the window (a key that closes the dialog).
  if (!IsWindow(window)) return 0;
  return DefSubclassProc(window, message, wParam, lParam);
}

std::string Control::accessibleName() const {
  // A name set by code wins. An empty result makes the accessible wrapper fall back to the
  // system's name.
  if (!accessibleName_.empty()) return accessibleName_;
  return namedByOwnText() ? std::string() : captionBeside();
}

std::string Control::captionBeside() const {
  if (!hwnd_) return {};
  RECT self{};
  GetWindowRect(hwnd_, &self);
  const long middle = (self.top + self.bottom) / 2;
  const Control* nearest = nullptr;
  long nearestRight = LONG_MIN;
  for (HWND sibling = GetWindow(GetParent(hwnd_), GW_CHILD); sibling;
       sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    const Control* other = fromHandle(sibling);
    if (!other || other == this || !other->captionsNeighbour() || !IsWindowVisible(sibling)) {
      continue;
    }
    RECT r{};
    GetWindowRect(sibling, &r);
    // On the same line (either one's middle within the other's height) and
    // ending before this control begins.
    const long otherMiddle = (r.top + r.bottom) / 2;
    // Testing both middles lets a short caption match a tall control. For a list from 100 to 300
    // and a label from 110 to 130, the list's middle, 200, misses the label, but the label's, 120,
    // lies within the list.
    const bool sameRow = (middle >= r.top && middle < r.bottom) ||
                         (otherMiddle >= self.top && otherMiddle < self.bottom);
    // Two pixels of overlap are tolerated and the rightmost end wins. For a control starting at
    // 200, captions ending at 120 and 190 both qualify and 190 is taken; one ending at 203 is not.
    if (sameRow && r.right <= self.left + 2 && r.right > nearestRight) {
      nearest = other;
      nearestRight = r.right;
    }
  }
  return nearest ? nearest->text() : std::string();
}

Rect Control::bounds() const {
  if (!hwnd_) return {};
  RECT r{};
  GetWindowRect(hwnd_, &r);
  // Screen coordinates become the parent's client coordinates, which MoveWindow expects, so
  // bounds() can be changed and passed back to setBounds.
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Control::setBounds(const Rect& r) {
  if (hwnd_) MoveWindow(hwnd_, r.left, r.top, r.width, r.height, TRUE);
}

void Control::setLeft(int left) {
  Rect r = bounds();
  r.left = left;
  setBounds(r);
}

void Control::setTop(int top) {
  Rect r = bounds();
  r.top = top;
  setBounds(r);
}

void Control::setWidth(int width) {
  Rect r = bounds();
  r.width = width;
  setBounds(r);
}

void Control::setHeight(int height) {
  Rect r = bounds();
  r.height = height;
  setBounds(r);
}

bool Control::visible() const {
  // Reads the control's own style bit; IsWindowVisible would also say no while a parent is hidden.
  return hwnd_ && (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE);
}

void Control::setVisible(bool visible) {
  // SW_SHOWNA shows the window without activating it.
  if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

bool Control::disabled() const {
  return hwnd_ && !IsWindowEnabled(hwnd_);
}

void Control::setDisabled(bool disabled) {
  if (hwnd_) EnableWindow(hwnd_, !disabled);
}

std::string Control::text() const {
  if (!hwnd_) return {};
  const int length = GetWindowTextLengthW(hwnd_);
  // One more character for the terminator. The reported length may exceed the real one, so the
  // string is cut to what was copied.
  std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
  wide.resize(static_cast<std::size_t>(GetWindowTextW(hwnd_, wide.data(), length + 1)));
  return narrow(wide);
}

void Control::setText(std::string_view text) {
  if (!hwnd_) return;
  FromCode guard(*this);
  SetWindowTextW(hwnd_, widen(text).c_str());
  if (transparent_) {
    // Nothing erases the old text under a transparent label but the parent.
    RECT r{};
    GetWindowRect(hwnd_, &r);
    HWND parent = GetParent(hwnd_);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(parent, &r, TRUE);
  }
}

void Control::setFont(HFONT font) {
  if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void Control::setColours(std::optional<COLORREF> text, std::optional<COLORREF> background) {
  textColour_ = text;
  backColour_ = background;
  // The brush is a member because colourMessage hands it to the system, which uses it after the
  // call and does not free it.
  backBrush_.reset(background ? CreateSolidBrush(*background) : nullptr);
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void Control::setTransparent(bool transparent) {
  transparent_ = transparent;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT Control::colourMessage(HDC dc) {
  if (textColour_) SetTextColor(dc, *textColour_);
  // Transparency wins over a background colour: the null brush paints nothing. With only a text
  // colour set, the text is drawn without a backing on the system's window brush.
  if (transparent_ || !backColour_) {
    SetBkMode(dc, TRANSPARENT);
    if (transparent_) return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  }
  if (backColour_) {
    SetBkColor(dc, *backColour_);
    return reinterpret_cast<LRESULT>(backBrush_.get());
  }
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

}  // namespace tessaly
