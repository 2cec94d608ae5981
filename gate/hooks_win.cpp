#include "gate/hooks_win.h"

#include <string>

#include "base/log_win.h"
#include "gate/hook_events.h"
#include "gate/key_gate.h"

namespace tessaly {

void InputHooks::install() {
  const bool again = mouseHook_ || keyboardHook_;
  remove();
  installed_ = this;
  mouseHook_.reset(SetWindowsHookExW(WH_MOUSE_LL, &InputHooks::mouseProc, nullptr, 0));
  if (!mouseHook_) logLine("mouse hook refused, error " + std::to_string(GetLastError()));
  keyboardHook_.reset(SetWindowsHookExW(WH_KEYBOARD_LL, &InputHooks::keyboardProc, nullptr, 0));
  if (!keyboardHook_) logLine("keyboard hook refused, error " + std::to_string(GetLastError()));
  if (again && mouseHook_ && keyboardHook_) logLine("input hooks installed again");
}

void InputHooks::remove() {
  mouseHook_.reset();
  keyboardHook_.reset();
  if (installed_ == this) installed_ = nullptr;
}

LRESULT CALLBACK InputHooks::mouseProc(int code, WPARAM message, LPARAM record) noexcept {
  if (installed_ && mouseEventIsActivity(code, static_cast<unsigned>(message))) {
    try {
      installed_->listener_.pointerActivity();
    } catch (...) {
    }
  }
  return CallNextHookEx(nullptr, code, message, record);
}

LRESULT CALLBACK InputHooks::keyboardProc(int code, WPARAM message, LPARAM record) noexcept {
  if (!installed_ || code != HC_ACTION) return CallNextHookEx(nullptr, code, message, record);
  const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(record);
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const KeyStroke stroke{static_cast<int>(key->vkCode), down, (key->flags & LLKHF_ALTDOWN) != 0};
  KeyVerdict verdict = KeyVerdict::kPass;
  try {
    verdict = installed_->keyGate_.decide(stroke, installed_->listener_.keysLocked());
    if (keyEventIsPlainKey(code, static_cast<unsigned>(message))) {
      installed_->listener_.plainKey(stroke.virtualKey);
    } else if (verdict != KeyVerdict::kPass) {
      // A swallowed system key (Alt+Tab) is still someone at the keyboard.
      installed_->listener_.pointerActivity();
    }
  } catch (...) {
  }
  // The system never saw the swallowed Windows key go down, so it cannot
  // recognise Win+L itself; locking is always safe, so do it for it.
  if (verdict == KeyVerdict::kLock) LockWorkStation();
  // Returning non-zero without calling the next hook keeps the key from
  // every hook installed before ours and from the focused window.
  if (verdict != KeyVerdict::kPass) return 1;
  return CallNextHookEx(nullptr, code, message, record);
}

}  // namespace tessaly
