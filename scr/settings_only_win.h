// The settings run of the .scr ("/c", or the .scr started without
// arguments): the settings window on the tray program's config.ini, without
// tray icon, clock or hotkey of its own; the process ends when the window
// closes. The hotkey button still captures the next key into config.ini,
// for the tray program's next start.
#pragma once

#include <windows.h>

#include "base/handles_win.h"
#include "config/config_file_win.h"
#include "config/settings_store.h"
#include "settings/settings_window_win.h"

namespace tessaly {

class SettingsOnlyRun final {
 public:
  SettingsOnlyRun() = default;
  ~SettingsOnlyRun();
  SettingsOnlyRun(const SettingsOnlyRun&) = delete;
  SettingsOnlyRun& operator=(const SettingsOnlyRun&) = delete;

  // Opens the window, owned by and modal to `owner` when one is given (the
  // Screen Saver dialog's "/c:<window>"), and runs until it has closed;
  // returns the exit code.
  int run(HWND owner = nullptr);

 private:
  // The hotkey capture: the next plain key, taken a moment after it was
  // pressed so that the hook returns at once.
  void beginCapture();
  void completeCapture();
  static LRESULT CALLBACK keyboardProc(int code, WPARAM message, LPARAM record) noexcept;
  static void CALLBACK captureTimer(HWND, UINT, UINT_PTR, DWORD) noexcept;
  static inline SettingsOnlyRun* current_ = nullptr;

  ConfigFile file_;
  DpapiVault vault_;
  SettingsStore store_{file_, vault_};
  AppSettings settings_;
  SettingsWindow window_{settings_, store_, [this] { beginCapture(); }};
  UniqueHook keyboardHook_;
  bool captureArmed_ = false;
  int capturedKey_ = 0;
};

}  // namespace tessaly
