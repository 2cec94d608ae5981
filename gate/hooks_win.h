// The two system-wide low-level hooks of the activity monitor. They tell the
// listener what kind of event they saw and pass the call on, except for the
// keys that KeyGate keeps from the desktop while the clock is locked.
#pragma once

#include <windows.h>

#include "base/handles_win.h"
#include "gate/key_gate.h"

namespace tessaly {

class InputHooks {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // A mouse button, wheel or extra-button event (not plain movement).
    virtual void pointerActivity() = 0;
    // A key-down or key-up that is not a system key message.
    virtual void plainKey(int virtualKey) = 0;
    // The clock is up with a password, or its prompt is open: the keys that
    // would reach the desktop behind it are swallowed. Read inside the hook,
    // so it only looks at state already in memory.
    virtual bool keysLocked() const { return false; }
  };

  explicit InputHooks(Listener& listener) : listener_(listener) {}
  ~InputHooks() { remove(); }
  InputHooks(const InputHooks&) = delete;
  InputHooks& operator=(const InputHooks&) = delete;

  // Mouse hook first, then keyboard hook; a hook that cannot be installed is
  // left out (the tick still sees the cursor).
  void install();
  // Mouse hook first, then keyboard hook.
  void remove();
  bool installed() const { return mouseHook_ || keyboardHook_; }

  // The hook procedures, public so that a test can hand them records.
  static LRESULT CALLBACK mouseProc(int code, WPARAM message, LPARAM record) noexcept;
  static LRESULT CALLBACK keyboardProc(int code, WPARAM message, LPARAM record) noexcept;

 private:
  // The low-level hooks get no context; this is the listening instance.
  static inline InputHooks* installed_ = nullptr;

  Listener& listener_;
  KeyGate keyGate_;
  UniqueHook mouseHook_;
  UniqueHook keyboardHook_;
};

}  // namespace tessaly
