#include "gate/front_watch_win.h"

#include <dwmapi.h>

#include "base/log_win.h"
#include "base/system_library_win.h"

namespace tessaly {

namespace {

bool cloaked(HWND window) {
  static auto* attribute =
      systemFunction<decltype(DwmGetWindowAttribute)>(SystemDll::kDwmApi, "DwmGetWindowAttribute");
  DWORD value = 0;
  return attribute && SUCCEEDED(attribute(window, DWMWA_CLOAKED, &value, sizeof value)) &&
         value != 0;
}

struct Search {
  POINT point;
  HWND found = nullptr;
};

BOOL CALLBACK visit(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (!IsWindowVisible(window) || IsIconic(window)) return TRUE;
  const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  // Drawn over everything but takes no input: it cannot take a key.
  if ((exStyle & WS_EX_LAYERED) && (exStyle & WS_EX_TRANSPARENT)) return TRUE;
  RECT rect{};
  if (!GetWindowRect(window, &rect) || !PtInRect(&rect, search->point)) return TRUE;
  if (cloaked(window)) return TRUE;
  search->found = window;
  return FALSE;
}

POINT middle(const RECT& rect) {
  return {rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2};
}

}  // namespace

HWND FrontWatch::windowShownAt(POINT point) {
  Search search{point};
  EnumWindows(&visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

FrontLook FrontWatch::look() {
  FrontLook look;
  const HWND foreground = GetForegroundWindow();
  look.foregroundOurs = foreground && guarded_.isOurs(foreground);
  const std::vector<HWND> windows = guarded_.fullScreenWindows();
  // None shown (between two steps of an entry): nothing to cover yet.
  look.everyMiddleOurs = true;
  for (HWND window : windows) {
    RECT rect{};
    const HWND shown = GetWindowRect(window, &rect) ? windowShownAt(middle(rect)) : nullptr;
    if (!shown || !guarded_.isOurs(shown)) look.everyMiddleOurs = false;
  }
  // The virtual desktop manager is asked only when something looks wrong:
  // creating it can take a while, and all ours in front answers already.
  if (!windows.empty() && !(look.foregroundOurs && look.everyMiddleOurs)) {
    look.desktop = desktops_.place(windows.front());
  }
  return look;
}

bool FrontWatch::moveToShownDesktop() {
  // The foreground window is on the desktop shown.
  const HWND shown = GetForegroundWindow();
  bool moved = shown != nullptr;
  for (HWND window : guarded_.fullScreenWindows()) {
    moved = moved && desktops_.moveTo(window, shown);
  }
  return moved;
}

void FrontWatch::lockWindows() {
  logLine("Another window stayed over the password clock; Windows is locked.");
  LockWorkStation();
}

}  // namespace tessaly
