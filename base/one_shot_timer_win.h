// A call made once, some milliseconds from now, from the thread's message
// loop (any loop that dispatches: the main one, a modal one, a wait). Lets a
// hook procedure hand work on instead of doing it inside the hook call.
#pragma once

#include <windows.h>

#include <functional>

namespace tessaly {

class OneShotTimer {
 public:
  OneShotTimer() = default;
  ~OneShotTimer() { cancel(); }
  OneShotTimer(const OneShotTimer&) = delete;
  OneShotTimer& operator=(const OneShotTimer&) = delete;

  // Runs `action` once after `milliseconds`; a call still waiting is
  // replaced. False when the system gives no timer (nothing will run).
  bool start(unsigned milliseconds, std::function<void()> action);
  void cancel();
  bool pending() const { return id_ != 0; }

 private:
  static void CALLBACK fired(HWND, UINT, UINT_PTR id, DWORD) noexcept;

  UINT_PTR id_ = 0;
  std::function<void()> action_;
};

}  // namespace tessaly
