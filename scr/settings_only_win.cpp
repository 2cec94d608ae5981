#include "scr/settings_only_win.h"

#include <string>

#include "gate/hook_events.h"
#include "screensaver/key_names.h"
#include "settings/autostart_win.h"

namespace tessaly {

namespace {
// As long as the tray program waits before it takes a captured key.
constexpr UINT kCaptureDelayMs = 110;
}  // namespace

SettingsOnlyRun::~SettingsOnlyRun() {
  if (current_ == this) current_ = nullptr;
}

int SettingsOnlyRun::run(HWND owner) {
  // The same first-run file the tray program would write, so the window
  // shows and edits exactly what that program will load.
  SettingsStore::applyDefaults(settings_);
  loadSettingsAtStart(file_, store_, settings_);
  current_ = this;
  window_.open(owner);
  if (!window_.exists()) return 0;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

void SettingsOnlyRun::beginCapture() {
  window_.showCaptureOverlay();
  captureArmed_ = true;
  if (!keyboardHook_) {
    keyboardHook_.reset(
        SetWindowsHookExW(WH_KEYBOARD_LL, &SettingsOnlyRun::keyboardProc, nullptr, 0));
  }
}

void SettingsOnlyRun::completeCapture() {
  // Esc cancels the capture, as in the tray program's window. Whether the
  // key is free is for the tray program to find: it registers the hotkey.
  if (capturedKey_ != VK_ESCAPE &&
      store_.writeSetting(keys::kHotkey, std::to_string(capturedKey_))) {
    settings_.hotkeyVk = capturedKey_;
  }
  window_.showHotkeyName(keyDisplayName(settings_.hotkeyVk));
  window_.hideCaptureOverlay();
}

LRESULT CALLBACK SettingsOnlyRun::keyboardProc(int code, WPARAM message, LPARAM record) noexcept {
  SettingsOnlyRun* self = current_;
  if (self && self->captureArmed_ && keyEventIsPlainKey(code, static_cast<unsigned>(message))) {
    self->captureArmed_ = false;
    self->capturedKey_ = static_cast<int>(reinterpret_cast<const KBDLLHOOKSTRUCT*>(record)->vkCode);
    SetTimer(nullptr, 0, kCaptureDelayMs, &SettingsOnlyRun::captureTimer);
  }
  return CallNextHookEx(nullptr, code, message, record);
}

void CALLBACK SettingsOnlyRun::captureTimer(HWND, UINT, UINT_PTR id, DWORD) noexcept {
  KillTimer(nullptr, id);
  try {
    if (current_) current_->completeCapture();
  } catch (...) {
    // Nothing may leave a timer callback.
  }
}

}  // namespace tessaly
