// Whether the system has silently removed a low-level hook: it does so to a
// hook whose procedure overran its time-out, and says nothing. Input that the
// system saw (the last-input time moving) without a hook call since tells.
#pragma once

#include <cstdint>

namespace tessaly {

class HookWatch {
 public:
  // Input may reach the last-input time a little before the hook runs.
  static constexpr std::uint32_t kSlackMs = 500;

  // A hook procedure ran, `now` being the tick count (milliseconds; it wraps).
  void hookCalled(std::uint32_t now) { lastHookCall_ = now; }
  // The hooks were (re)installed: what came before them tells nothing.
  void installed(std::uint32_t now) { lastHookCall_ = now; }
  // `lastInput`: the system's last-input time, on the same clock.
  bool hookLost(std::uint32_t lastInput, std::uint32_t now) const;

 private:
  std::uint32_t lastHookCall_ = 0;
};

}  // namespace tessaly
