// Whether the system has silently removed a low-level hook: it does so to a
// hook whose procedure overran its time-out, and says nothing. Input that the
// system saw without a call of the hook since tells. Each hook keeps its own
// time stamp: the system's last-input time moves for both devices, so mouse
// motion alone would hide a keyboard hook that is gone; keyboard input
// reported apart from the hooks (raw input) is held against the keyboard
// hook's stamp alone.
#pragma once

#include <cstdint>

namespace tessaly {

enum class HookKind { kMouse, kKeyboard };

class HookWatch {
 public:
  // Input may reach the last-input time a little before the hook runs.
  static constexpr std::uint32_t kSlackMs = 500;

  // A hook procedure ran, `now` being the tick count (milliseconds; it wraps).
  void hookCalled(HookKind kind, std::uint32_t now);
  // A key arrived by a path that does not go through the hooks.
  void keyboardInputSeen(std::uint32_t now);
  // The hooks were (re)installed: what came before them tells nothing.
  void installed(std::uint32_t now);
  // `lastInput`: the system's last-input time, on the same clock.
  bool hookLost(std::uint32_t lastInput, std::uint32_t now) const;

 private:
  std::uint32_t mouseCall_ = 0;
  std::uint32_t keyboardCall_ = 0;
  // Keyboard input seen apart from the hooks since they were installed.
  bool keyboardInput_ = false;
  std::uint32_t keyboardInputAt_ = 0;
};

}  // namespace tessaly
