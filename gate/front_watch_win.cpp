#include "gate/front_watch_win.h"

#include <dwmapi.h>

#include "base/handles_win.h"
#include "base/log_win.h"
#include "base/system_library_win.h"

namespace tessaly {

namespace {

// Found at start-up on the main thread: the mouse hook asks too, and a first
// look there would load the DLL under the loader lock, which a long load on
// the user-interface thread may hold.
auto* const dwmWindowAttribute =
    systemFunction<decltype(DwmGetWindowAttribute)>(SystemDll::kDwmApi, "DwmGetWindowAttribute");

bool cloaked(HWND window) {
  auto* attribute = dwmWindowAttribute;
  DWORD value = 0;
  return attribute && SUCCEEDED(attribute(window, DWMWA_CLOAKED, &value, sizeof value)) &&
         value != 0;
}

// Shown, and able to take a click or a key: a click-through overlay is drawn
// over everything but takes nothing.
bool takesInput(HWND window) {
  if (!IsWindowVisible(window) || IsIconic(window)) return false;
  const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  return !((exStyle & WS_EX_LAYERED) && (exStyle & WS_EX_TRANSPARENT));
}

struct Search {
  POINT point;
  HWND found = nullptr;
};

BOOL CALLBACK visit(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (!takesInput(window)) return TRUE;
  RECT rect{};
  if (!GetWindowRect(window, &rect) || !PtInRect(&rect, search->point)) return TRUE;
  if (cloaked(window)) return TRUE;
  search->found = window;
  return FALSE;
}

Rect toRect(const RECT& r) {
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The windows from the top of the z-order down to the last of ours that
// covers a monitor: nothing below it can be over the clock.
struct Stack {
  FrontWatch::Guarded* guarded;
  std::vector<HWND> remaining;  // our full-screen windows not reached yet
  std::vector<StackedWindow> windows;
};

BOOL CALLBACK stackVisit(HWND window, LPARAM param) {
  auto* stack = reinterpret_cast<Stack*>(param);
  if (!takesInput(window)) return TRUE;
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return TRUE;
  const bool ours = stack->guarded->isOurs(window);
  if (!ours && cloaked(window)) return TRUE;
  stack->windows.push_back({toRect(rect), ours});
  std::erase(stack->remaining, window);
  return stack->remaining.empty() ? FALSE : TRUE;
}

// The mandatory integrity level of `process`'s token (its RID), or -1.
long integrityLevel(HANDLE process) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return -1;
  const UniqueHandle token(raw);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenIntegrityLevel, nullptr, 0, &size);
  if (size == 0) return -1;
  std::vector<unsigned char> buffer(size);
  if (!GetTokenInformation(token.get(), TokenIntegrityLevel, buffer.data(), size, &size)) {
    return -1;
  }
  const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
  const PSID sid = label->Label.Sid;
  if (!sid || !IsValidSid(sid)) return -1;
  const UCHAR count = *GetSidSubAuthorityCount(sid);
  if (count == 0) return -1;
  return static_cast<long>(*GetSidSubAuthority(sid, count - 1));
}

const char* reasonText(LockReason reason) {
  switch (reason) {
    case LockReason::kCovered:
      return "another window stayed over the password clock";
    case LockReason::kHigherInFront:
      return "a window of a program above Tessaly's integrity level (or one it may not ask) is "
             "in front of the password clock, and its keys reach no hook";
    case LockReason::kUnseenInput:
      return "input arrived that the hooks did not see";
  }
  return "?";
}

}  // namespace

HWND FrontWatch::windowShownAt(POINT point) {
  Search search{point};
  EnumWindows(&visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

ForegroundOwner FrontWatch::ownerOf(HWND window, bool takesKeys) {
  if (!window) return ForegroundOwner::kNone;
  if (takesKeys) return ForegroundOwner::kOurs;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == 0) return ForegroundOwner::kUnknown;
  static const long ours = integrityLevel(GetCurrentProcess());
  if (processId == GetCurrentProcessId()) return ForegroundOwner::kSameLevel;
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return ForegroundOwner::kUnknown;
  const long theirs = integrityLevel(process.get());
  if (theirs < 0 || ours < 0) return ForegroundOwner::kUnknown;
  return theirs > ours ? ForegroundOwner::kHigher : ForegroundOwner::kSameLevel;
}

FrontLook FrontWatch::look() {
  FrontLook look;
  const HWND foreground = GetForegroundWindow();
  look.foreground = ownerOf(foreground, foreground && guarded_.takesGateKeys(foreground));
  // The hooks' thread acts on its own watch's signal itself (InputHooks).
  const std::vector<HWND> windows = guarded_.fullScreenWindows();
  // None shown (between two steps of an entry): nothing to cover yet.
  look.everyMonitorHeld = true;
  if (!windows.empty()) {
    Stack stack{&guarded_, windows, {}};
    EnumWindows(&stackVisit, reinterpret_cast<LPARAM>(&stack));
    for (HWND window : windows) {
      const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONULL);
      MONITORINFO info{};
      info.cbSize = sizeof info;
      if (!monitor || !GetMonitorInfoW(monitor, &info) ||
          !monitorHeld(toRect(info.rcMonitor), stack.windows)) {
        look.everyMonitorHeld = false;
      }
    }
  }
  // The virtual desktop manager is asked only when something looks wrong:
  // creating it can take a while, and all ours in front answers already.
  if (!windows.empty() && !(look.foreground == ForegroundOwner::kOurs && look.everyMonitorHeld)) {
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

bool FrontWatch::lockWindows(LockReason reason) {
  // Locked first: a log file on a slow folder must not hold the lock back.
  const bool locked = LockWorkStation() != FALSE;
  if (locked) {
    logLine(std::string("gate: Windows is locked: ").append(reasonText(reason)));
  } else {
    guarded_.lockRefused();
  }
  return locked;
}

}  // namespace tessaly
