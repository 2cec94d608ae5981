#include "gate/hooks_win.h"

#include <vector>

#include "base/log_win.h"
#include "gate/front_watch.h"
#include "gate/front_watch_win.h"
#include "gate/hook_events.h"

namespace tessaly {

namespace {

constexpr UINT kPointerEvent = WM_APP + 1;
constexpr UINT kPlainKeyEvent = WM_APP + 2;
// From the hooks' thread, for the log: wParam one of the notes below.
constexpr UINT kNoteEvent = WM_APP + 3;
// To the hooks' thread: install the hooks anew.
constexpr UINT kReinstall = WM_APP + 4;
// To the hooks' thread: the gate opened, look for lost hooks less often.
constexpr UINT kGateOpened = WM_APP + 5;
constexpr wchar_t kEventClass[] = L"TessalyHookEvents";
constexpr wchar_t kRawInputClass[] = L"TessalyRawKeys";
// How often the hooks' thread looks for a hook the system removed: often
// while the gate is closed, when a lost hook could let keys past it; seldom
// while it is open, when the thread should wake as little as the program.
constexpr UINT kClosedCheckPeriodMs = 250;
constexpr UINT kOpenCheckPeriodMs = 2000;
constexpr std::uint32_t kReinstallLogGapMs = 60000;

enum Note : WPARAM {
  kKeyboardHookMissing,
  kReinstalled,
  kLockedForUnseenInput,
  kLockRefusedForUnseenInput,
};

// The modifiers as the system holds them for the key now arriving.
class SystemModifiers final : public ModifierState {
 public:
  bool held(int virtualKey) const override { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }
};

bool registerClass(const wchar_t* name, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// While the old hooks are replaced, an event goes through the new one and
// then, by CallNextHookEx, through the old one on the same thread: only the
// outer call decides.
thread_local int hookDepth = 0;

struct DepthGuard {
  DepthGuard() { ++hookDepth; }
  ~DepthGuard() { --hookDepth; }
};

bool isButtonOrWheel(WPARAM message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool InputHooks::Listener::foregroundIsOurs() const {
  const HWND foreground = GetForegroundWindow();
  DWORD process = 0;
  if (foreground) GetWindowThreadProcessId(foreground, &process);
  return foreground && process == GetCurrentProcessId();
}

bool InputHooks::Listener::takesGateClicks(HWND window) const {
  DWORD process = 0;
  if (window) GetWindowThreadProcessId(window, &process);
  return window && process == GetCurrentProcessId();
}

void InputHooks::setGateClosed(bool closed) {
  const bool was = gateClosed_.exchange(closed);
  if (closed && !was && threadId_ != 0) PostThreadMessageW(threadId_, kReinstall, 0, 0);
  if (!closed) sealed_.store(false);
  if (!closed && was && threadId_ != 0) PostThreadMessageW(threadId_, kGateOpened, 0, 0);
}

void InputHooks::install() {
  remove();
  static const bool registered = registerClass(kEventClass, &InputHooks::eventProc) &&
                                 registerClass(kRawInputClass, &InputHooks::rawInputProc);
  if (!registered) return;
  eventWindow_.reset(CreateWindowExW(0, kEventClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr));
  if (!eventWindow_) return;
  SetWindowLongPtrW(eventWindow_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  installed_.store(this);
  ready_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  thread_.reset(CreateThread(nullptr, 0, &InputHooks::threadMain, this, 0, &threadId_));
  if (!thread_) {
    logLine("hooks: their thread could not be started");
    installed_.store(nullptr);
    eventWindow_.reset();
    return;
  }
  // The thread installs the hooks at once; a hook that never comes is left
  // out rather than waited for.
  if (ready_) WaitForSingleObject(ready_.get(), 5000);
}

void InputHooks::remove() {
  if (thread_) {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    if (WaitForSingleObject(thread_.get(), 5000) != WAIT_OBJECT_0) {
      logLine("hooks: their thread did not end");
    }
    thread_.reset();
    threadId_ = 0;
  }
  InputHooks* self = this;
  installed_.compare_exchange_strong(self, nullptr);
  eventWindow_.reset();
}

DWORD WINAPI InputHooks::threadMain(void* param) noexcept {
  auto* self = static_cast<InputHooks*>(param);
  MSG msg;
  // A message queue for WM_QUIT before anyone is told the thread runs.
  PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  self->installHooks();
  self->watchKeyboardApart();
  if (self->ready_) SetEvent(self->ready_.get());
  // A thread's timer of the same id is replaced, not added.
  UINT_PTR timer = 0;
  const auto watchEvery = [&timer](UINT ms) { timer = SetTimer(nullptr, timer, ms, nullptr); };
  watchEvery(self->gateClosed_.load() ? kClosedCheckPeriodMs : kOpenCheckPeriodMs);
  // The hooks run while this loop retrieves messages.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == nullptr) {
      self->checkHooks();
    } else if (msg.message == kReinstall && msg.hwnd == nullptr) {
      self->installHooks();
      watchEvery(kClosedCheckPeriodMs);
    } else if (msg.message == kGateOpened && msg.hwnd == nullptr) {
      if (!self->gateClosed_.load()) watchEvery(kOpenCheckPeriodMs);
    } else {
      DispatchMessageW(&msg);
    }
  }
  if (timer) KillTimer(nullptr, timer);
  self->rawInputWindow_.reset();
  self->mouseHook_.reset();
  self->keyboardHook_.reset();
  self->installedHooks_.store(0);
  return 0;
}

void InputHooks::installHooks() {
  // The new hooks go in before the old ones come out: no moment without one.
  UniqueHook mouse(SetWindowsHookExW(WH_MOUSE_LL, &InputHooks::mouseProc, nullptr, 0));
  UniqueHook keyboard(SetWindowsHookExW(WH_KEYBOARD_LL, &InputHooks::keyboardProc, nullptr, 0));
  if (mouse) mouseHook_ = std::move(mouse);
  if (keyboard) keyboardHook_ = std::move(keyboard);
  installedHooks_.store((mouseHook_ ? 1 : 0) + (keyboardHook_ ? 1 : 0));
  if (!keyboardHook_) PostMessageW(eventWindow_.get(), kNoteEvent, kKeyboardHookMissing, 0);
  watch_.installed(GetTickCount());
}

void InputHooks::watchKeyboardApart() {
  // Raw keyboard input reaches this window whatever has the foreground, by a
  // path the system does not close when it removes a hook.
  rawInputWindow_.reset(CreateWindowExW(0, kRawInputClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                        nullptr, GetModuleHandleW(nullptr), nullptr));
  if (!rawInputWindow_) return;
  SetWindowLongPtrW(rawInputWindow_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  RAWINPUTDEVICE keyboard{};
  keyboard.usUsagePage = 0x01;  // generic desktop
  keyboard.usUsage = 0x06;      // keyboard
  keyboard.dwFlags = RIDEV_INPUTSINK;
  keyboard.hwndTarget = rawInputWindow_.get();
  if (!RegisterRawInputDevices(&keyboard, 1, sizeof keyboard)) rawInputWindow_.reset();
}

void InputHooks::checkHooks() {
  LASTINPUTINFO last{};
  last.cbSize = sizeof(last);
  if (!GetLastInputInfo(&last)) return;
  const std::uint32_t now = GetTickCount();
  if (!watch_.hookLost(last.dwTime, now)) return;
  // Keys may have gone past a closed gate: Windows is locked before the
  // hooks are put back.
  if (lockAtOnce(gateClosed_.load(), ForegroundOwner::kNone, true)) {
    lockNow(kLockedForUnseenInput);
  }
  installHooks();
  PostMessageW(eventWindow_.get(), kNoteEvent, kReinstalled, 0);
}

void InputHooks::lockNow(int reason) {
  const bool locked = LockWorkStation() != FALSE;
  if (!locked) sealed_.store(true);
  PostMessageW(eventWindow_.get(), kNoteEvent,
               locked ? static_cast<WPARAM>(reason) : kLockRefusedForUnseenInput, 0);
}

LRESULT CALLBACK InputHooks::rawInputProc(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) noexcept {
  if (message == WM_INPUT) {
    auto* self = reinterpret_cast<InputHooks*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    RAWINPUTHEADER header{};
    UINT size = sizeof header;
    if (self &&
        GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_HEADER, &header, &size,
                        sizeof(RAWINPUTHEADER)) == sizeof header &&
        header.dwType == RIM_TYPEKEYBOARD) {
      self->watch_.keyboardInputSeen(GetTickCount());
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK InputHooks::eventProc(HWND window, UINT message, WPARAM wParam,
                                       LPARAM lParam) noexcept {
  if (message == kPointerEvent || message == kPlainKeyEvent || message == kNoteEvent) {
    auto* self = reinterpret_cast<InputHooks*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return 0;
    try {
      if (message == kPointerEvent) {
        self->listener_.pointerActivity();
      } else if (message == kPlainKeyEvent) {
        self->listener_.plainKey(static_cast<int>(wParam));
      } else if (wParam == kKeyboardHookMissing) {
        logLine("hooks: the keyboard hook could not be installed");
      } else if (wParam == kReinstalled) {
        const std::uint32_t now = GetTickCount();
        if (now - self->lastReinstallLog_ >= kReinstallLogGapMs || self->lastReinstallLog_ == 0) {
          self->lastReinstallLog_ = now == 0 ? 1 : now;
          logLine("hooks: input arrived that they did not see; installed again");
        }
      } else if (wParam == kLockedForUnseenInput) {
        logLine("gate: Windows is locked: input arrived that the hooks did not see");
      } else if (wParam == kLockRefusedForUnseenInput) {
        self->listener_.lockRefused();
      }
    } catch (...) {
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK InputHooks::mouseProc(int code, WPARAM message, LPARAM record) noexcept {
  InputHooks* self = installed_.load();
  if (!self || hookDepth > 0) return CallNextHookEx(nullptr, code, message, record);
  const DepthGuard depth;
  self->watch_.hookCalled(HookKind::kMouse, GetTickCount());
  if (!mouseEventIsActivity(code, static_cast<unsigned>(message))) {
    return CallNextHookEx(nullptr, code, message, record);
  }
  PostMessageW(self->eventWindow_.get(), kPointerEvent, 0, 0);
  if (code == HC_ACTION && isButtonOrWheel(message) && self->gateClosed_.load()) {
    // A click or a wheel turn reaches only the gate's own windows: a shell
    // surface or another program's window over an edge or a corner of the
    // clock never gets one.
    bool ours = false;
    if (!self->sealed_.load()) {
      try {
        const auto* mouse = reinterpret_cast<const MSLLHOOKSTRUCT*>(record);
        const HWND shown = FrontWatch::windowShownAt(mouse->pt);
        ours = shown && self->listener_.takesGateClicks(GetAncestor(shown, GA_ROOT));
      } catch (...) {
        ours = false;
      }
    }
    if (!ours) return 1;
  }
  return CallNextHookEx(nullptr, code, message, record);
}

LRESULT CALLBACK InputHooks::keyboardProc(int code, WPARAM message, LPARAM record) noexcept {
  InputHooks* self = installed_.load();
  if (!self || code != HC_ACTION || hookDepth > 0) {
    return CallNextHookEx(nullptr, code, message, record);
  }
  const DepthGuard depth;
  self->watch_.hookCalled(HookKind::kKeyboard, GetTickCount());
  const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(record);
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const KeyStroke stroke{static_cast<int>(key->vkCode), down, (key->flags & LLKHF_ALTDOWN) != 0,
                         static_cast<std::uint32_t>(key->time)};
  GateMoment moment;
  moment.closed = self->gateClosed_.load();
  KeyVerdict verdict = KeyVerdict::kPass;
  try {
    // Only a closed gate looks at the front; an open one passes everything.
    // Sealed (Windows would not lock), nothing counts as ours.
    moment.foregroundOurs =
        moment.closed && !self->sealed_.load() && self->listener_.foregroundIsOurs();
    verdict = self->keyGate_.decide(stroke, moment, SystemModifiers{});
  } catch (...) {
    // Fail closed: a gate that cannot decide keeps the key back.
    verdict = moment.closed ? KeyVerdict::kKeepBack : KeyVerdict::kPass;
  }
  const HWND events = self->eventWindow_.get();
  if (keyEventIsPlainKey(code, static_cast<unsigned>(message))) {
    PostMessageW(events, kPlainKeyEvent, static_cast<WPARAM>(stroke.virtualKey), 0);
  } else if (verdict != KeyVerdict::kPass) {
    // A kept-back system key (Alt+Tab) is still someone at the keyboard.
    PostMessageW(events, kPointerEvent, 0, 0);
  }
  if (verdict == KeyVerdict::kLock) {
    // The system never saw the kept-back Windows key go down, so it cannot
    // recognise Win+L itself; locking is always safe, so do it for it. The
    // key-ups of what is held now go to the lock screen.
    self->keyGate_.forgetHeldModifiers();
    LockWorkStation();
  }
  // Returning non-zero without calling the next hook keeps the key from
  // every hook installed before ours and from the focused window.
  if (verdict != KeyVerdict::kPass) return 1;
  return CallNextHookEx(nullptr, code, message, record);
}

}  // namespace tessaly
