#include "gate/hooks_win.h"

#include "base/log_win.h"
#include "gate/hook_events.h"

namespace tessaly {

namespace {

constexpr UINT kPointerEvent = WM_APP + 1;
constexpr UINT kPlainKeyEvent = WM_APP + 2;
constexpr wchar_t kEventClass[] = L"TessalyHookEvents";
// How often the hooks' thread looks for a hook the system removed.
constexpr UINT kCheckPeriodMs = 250;
constexpr std::uint32_t kReinstallLogGapMs = 60000;

// The modifiers as the system holds them for the key now arriving.
class SystemModifiers final : public ModifierState {
 public:
  bool held(int virtualKey) const override { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }
};

bool registerEventClass(WNDPROC proc) {
  static const bool registered = [proc] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kEventClass;
    return RegisterClassExW(&wc) != 0;
  }();
  return registered;
}

}  // namespace

bool InputHooks::Listener::foregroundIsOurs() const {
  const HWND foreground = GetForegroundWindow();
  DWORD process = 0;
  if (foreground) GetWindowThreadProcessId(foreground, &process);
  return foreground && process == GetCurrentProcessId();
}

void InputHooks::install() {
  remove();
  if (!registerEventClass(&InputHooks::eventProc)) return;
  eventWindow_.reset(CreateWindowExW(0, kEventClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr));
  if (!eventWindow_) return;
  SetWindowLongPtrW(eventWindow_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  installed_.store(this);
  ready_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  thread_.reset(CreateThread(nullptr, 0, &InputHooks::threadMain, this, 0, &threadId_));
  if (!thread_) {
    logLine("The input hooks' thread could not be started.");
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
      logLine("The input hooks' thread did not end.");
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
  if (self->ready_) SetEvent(self->ready_.get());
  const UINT_PTR timer = SetTimer(nullptr, 0, kCheckPeriodMs, nullptr);
  // The hooks run while this loop retrieves messages.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == nullptr) {
      self->checkHooks();
    } else {
      DispatchMessageW(&msg);
    }
  }
  if (timer) KillTimer(nullptr, timer);
  self->mouseHook_.reset();
  self->keyboardHook_.reset();
  self->installedHooks_.store(0);
  return 0;
}

void InputHooks::installHooks() {
  mouseHook_.reset();
  keyboardHook_.reset();
  mouseHook_.reset(SetWindowsHookExW(WH_MOUSE_LL, &InputHooks::mouseProc, nullptr, 0));
  keyboardHook_.reset(SetWindowsHookExW(WH_KEYBOARD_LL, &InputHooks::keyboardProc, nullptr, 0));
  installedHooks_.store((mouseHook_ ? 1 : 0) + (keyboardHook_ ? 1 : 0));
  if (!keyboardHook_) logLine("The keyboard hook could not be installed.");
  watch_.installed(GetTickCount());
}

void InputHooks::checkHooks() {
  LASTINPUTINFO last{};
  last.cbSize = sizeof(last);
  if (!GetLastInputInfo(&last)) return;
  const std::uint32_t now = GetTickCount();
  if (!watch_.hookLost(last.dwTime, now)) return;
  installHooks();
  if (now - lastReinstallLog_ >= kReinstallLogGapMs || lastReinstallLog_ == 0) {
    lastReinstallLog_ = now == 0 ? 1 : now;
    logLine("Input arrived that the hooks did not see; they are installed again.");
  }
}

LRESULT CALLBACK InputHooks::eventProc(HWND window, UINT message, WPARAM wParam,
                                       LPARAM lParam) noexcept {
  if (message == kPointerEvent || message == kPlainKeyEvent) {
    auto* self = reinterpret_cast<InputHooks*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self) {
      try {
        if (message == kPointerEvent) {
          self->listener_.pointerActivity();
        } else {
          self->listener_.plainKey(static_cast<int>(wParam));
        }
      } catch (...) {
      }
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK InputHooks::mouseProc(int code, WPARAM message, LPARAM record) noexcept {
  InputHooks* self = installed_.load();
  if (self) {
    self->watch_.hookCalled(GetTickCount());
    if (mouseEventIsActivity(code, static_cast<unsigned>(message))) {
      PostMessageW(self->eventWindow_.get(), kPointerEvent, 0, 0);
    }
  }
  return CallNextHookEx(nullptr, code, message, record);
}

LRESULT CALLBACK InputHooks::keyboardProc(int code, WPARAM message, LPARAM record) noexcept {
  InputHooks* self = installed_.load();
  if (!self || code != HC_ACTION) return CallNextHookEx(nullptr, code, message, record);
  self->watch_.hookCalled(GetTickCount());
  const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(record);
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const KeyStroke stroke{static_cast<int>(key->vkCode), down, (key->flags & LLKHF_ALTDOWN) != 0,
                         static_cast<std::uint32_t>(key->time)};
  GateMoment moment;
  moment.closed = self->gateClosed_.load();
  KeyVerdict verdict = KeyVerdict::kPass;
  try {
    // Only a closed gate looks at the front; an open one passes everything.
    moment.foregroundOurs = moment.closed && self->listener_.foregroundIsOurs();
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
