/*
 * Feeds system-wide mouse and keyboard events to a listener. The hook procedures receive no object
 * pointer, so they reach the listener through the static installed_, which names one instance at a
 * time.
 */
#include "screensaver/hooks_win.h"

#include "screensaver/activity_monitor.h"

namespace tessaly {

void InputHooks::install() {
  remove();
  installed_ = this;
  mouseHook_.reset(SetWindowsHookExW(WH_MOUSE_LL, &InputHooks::mouseProc, nullptr, 0));
  keyboardHook_.reset(SetWindowsHookExW(WH_KEYBOARD_LL, &InputHooks::keyboardProc, nullptr, 0));
}

void InputHooks::remove() {
  mouseHook_.reset();
  keyboardHook_.reset();
  // A later install() by another instance may own the pointer by now, so it is cleared only if it
  // is still ours.
  if (installed_ == this) installed_ = nullptr;
}

LRESULT CALLBACK InputHooks::mouseProc(int code, WPARAM message, LPARAM record) noexcept {
  if (installed_ && mouseEventIsActivity(code, static_cast<unsigned>(message))) {
    // An exception leaving this noexcept procedure would terminate the program.
    try {
      installed_->listener_.pointerActivity();
    } catch (...) {
    }
  }
  // Passed on in every case, so the input still reaches its target.
  return CallNextHookEx(nullptr, code, message, record);
}

LRESULT CALLBACK InputHooks::keyboardProc(int code, WPARAM message, LPARAM record) noexcept {
  if (installed_ && keyEventIsPlainKey(code, static_cast<unsigned>(message))) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(record);
    try {
      installed_->listener_.plainKey(static_cast<int>(key->vkCode));
    } catch (...) {
    }
  }
  return CallNextHookEx(nullptr, code, message, record);
}

}  // namespace tessaly
