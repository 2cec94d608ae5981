// The two system-wide low-level hooks, on a thread of their own. The system
// silently removes a low-level hook whose procedure does not return within its
// time-out, and the user-interface thread opens the prompt, decrypts the
// password and waits on the web view runtime; so the hooks' thread does
// nothing but the key and click decisions and hands every event to the
// installing thread by message: it takes no lock that thread holds, writes no
// file and logs nothing itself. A hook the system removed anyway is installed
// again, and while the gate is closed Windows is locked first: keys may have
// gone past it.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "base/handles_win.h"
#include "gate/hook_watch.h"
#include "gate/key_gate.h"

namespace tessaly {

class InputHooks {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // On the installing thread, from its message loop:
    // a mouse button, wheel or extra-button event (not plain movement), or a
    // key the gate kept back that arrived as a system key message;
    virtual void pointerActivity() = 0;
    // a key-down or key-up that is not a system key message.
    virtual void plainKey(int virtualKey) = 0;
    // Windows had to be locked and refused (locking disabled by policy).
    virtual void lockRefused() {}
    // On the hooks' thread, while the gate is closed: whether the foreground
    // window may have the keys. Looks only at the system, never at the state
    // of the installing thread. By default: a window of this process.
    virtual bool foregroundIsOurs() const;
    // On the hooks' thread, while the gate is closed: whether a click or the
    // wheel over this top-level window reaches it. By default: a window of
    // this process.
    virtual bool takesGateClicks(HWND window) const;
  };

  explicit InputHooks(Listener& listener) : listener_(listener) {}
  ~InputHooks() { remove(); }
  InputHooks(const InputHooks&) = delete;
  InputHooks& operator=(const InputHooks&) = delete;

  // Starts the hooks' thread, which installs the mouse hook, then the
  // keyboard hook, and returns once it has tried; a hook that cannot be
  // installed is left out (the tick still sees the cursor).
  void install();
  // Ends the thread, which removes the mouse hook, then the keyboard hook.
  void remove();
  bool installed() const { return installedHooks_.load() != 0; }

  // The clock is up with a password, or its prompt is open. Set by the
  // installing thread whenever that may have changed; read by the hooks.
  // Each time it closes, the hooks are installed anew, so that hooks other
  // programs installed since do not see the keys first.
  void setGateClosed(bool closed);
  // Windows refused to lock: until the gate opens, every key and every click
  // and wheel turn is kept back.
  void setSealed(bool sealed) { sealed_.store(sealed); }

  // The hook procedures, public so that a test can hand them records.
  static LRESULT CALLBACK mouseProc(int code, WPARAM message, LPARAM record) noexcept;
  static LRESULT CALLBACK keyboardProc(int code, WPARAM message, LPARAM record) noexcept;

 private:
  static DWORD WINAPI threadMain(void* self) noexcept;
  static LRESULT CALLBACK eventProc(HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam) noexcept;
  static LRESULT CALLBACK rawInputProc(HWND window, UINT message, WPARAM wParam,
                                       LPARAM lParam) noexcept;
  // On the hooks' thread.
  void installHooks();
  void checkHooks();
  void watchKeyboardApart();
  // Locks Windows at once, then tells the installing thread, which logs.
  void lockNow(int reason);

  // The low-level hooks get no context; this is the listening instance.
  static inline std::atomic<InputHooks*> installed_{nullptr};

  Listener& listener_;
  std::atomic<bool> gateClosed_{false};
  std::atomic<bool> sealed_{false};
  std::atomic<int> installedHooks_{0};
  // The installing thread's message-only window that receives the events.
  UniqueWindow eventWindow_;
  UniqueHandle thread_;
  DWORD threadId_ = 0;
  UniqueHandle ready_;
  // Touched by the hooks' thread alone.
  KeyGate keyGate_;
  HookWatch watch_;
  UniqueHook mouseHook_;
  UniqueHook keyboardHook_;
  // Receives raw keyboard input, which the system delivers apart from the
  // hooks' chain.
  UniqueWindow rawInputWindow_;
  // Touched by the installing thread alone.
  std::uint32_t lastReinstallLog_ = 0;
};

}  // namespace tessaly
