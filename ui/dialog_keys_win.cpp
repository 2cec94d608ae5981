#include "ui/dialog_keys_win.h"

#include <algorithm>

#include "base/rect.h"
#include "ui/reading_order.h"
#include "ui/tab_control_win.h"

namespace tessaly {

namespace {
constexpr wchar_t kDialogKeysProp[] = L"tessaly.dialogKeys";

bool keysEnabledFor(HWND window) {
  HWND root = GetAncestor(window, GA_ROOT);
  return root && GetPropW(root, kDialogKeysProp) != nullptr;
}

bool pressed(int virtualKey) {
  return (GetKeyState(virtualKey) & 0x8000) != 0;
}

Rect screenRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void collect(HWND parent, std::vector<HWND>& stops) {
  std::vector<HWND> shown;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child) && IsWindowEnabled(child)) shown.push_back(child);
  }
  std::vector<Rect> boxes;
  boxes.reserve(shown.size());
  for (HWND child : shown) boxes.push_back(screenRect(child));
  for (const std::size_t i : readingOrder(boxes)) {
    HWND child = shown[i];
    if (GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) stops.push_back(child);
    if (GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) collect(child, stops);
  }
}

// The tab control a key in `window` turns: the one it sits in, else the
// first in the window.
TabControl* tabControlFor(HWND window, HWND root) {
  for (HWND w = window; w && w != root; w = GetParent(w)) {
    if (auto* tabs = dynamic_cast<TabControl*>(Control::fromHandle(w))) return tabs;
  }
  for (HWND stop : tabStops(root)) {
    if (auto* tabs = dynamic_cast<TabControl*>(Control::fromHandle(stop))) return tabs;
  }
  return nullptr;
}

void moveFocus(HWND window, HWND root, bool backwards) {
  const std::vector<HWND> stops = tabStops(root);
  if (stops.empty()) return;
  const auto at = std::find(stops.begin(), stops.end(), window);
  std::size_t next = 0;
  if (at == stops.end()) {
    next = backwards ? stops.size() - 1 : 0;
  } else {
    const std::size_t here = static_cast<std::size_t>(at - stops.begin());
    next = backwards ? (here + stops.size() - 1) % stops.size() : (here + 1) % stops.size();
  }
  // As the dialog manager does on the first key: from now on the focused
  // control shows its focus mark.
  SendMessageW(root, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  SetFocus(stops[next]);
}
}  // namespace

void enableDialogKeys(HWND root) {
  if (root) SetPropW(root, kDialogKeysProp, reinterpret_cast<HANDLE>(1));
}

std::vector<HWND> tabStops(HWND root) {
  std::vector<HWND> stops;
  if (root) collect(root, stops);
  return stops;
}

bool handleDialogKey(HWND window, UINT message, WPARAM wParam) {
  if (message != WM_KEYDOWN && message != WM_CHAR) return false;
  if (!keysEnabledFor(window)) return false;
  HWND root = GetAncestor(window, GA_ROOT);
  // Only the root and the controls the Tab key reaches: a window that takes
  // every key for itself (the hotkey capture's overlay) keeps Esc and Tab.
  if (window != root && !(GetWindowLongPtrW(window, GWL_STYLE) & WS_TABSTOP)) return false;
  if (message == WM_CHAR) {
    // The characters TranslateMessage makes of the keys handled below: a
    // one-line edit box would beep at them.
    return wParam == L'\t' || wParam == 0x1B;
  }
  switch (wParam) {
    case VK_TAB:
      if (pressed(VK_CONTROL)) {
        if (TabControl* tabs = tabControlFor(window, root)) {
          tabs->turnFromUser(pressed(VK_SHIFT) ? -1 : +1);
          SendMessageW(root, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
          SetFocus(tabs->hwnd());
        }
        return true;
      }
      moveFocus(window, root, pressed(VK_SHIFT));
      return true;
    case VK_ESCAPE:
      SendMessageW(root, WM_CLOSE, 0, 0);
      return true;
    default:
      return false;
  }
}

}  // namespace tessaly
