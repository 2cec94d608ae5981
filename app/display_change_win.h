// Following the monitors while the program runs: a monitor plugged in or
// removed, a dock or undock, a projection switch, a resolution, scale or work
// area change. Windows announces each with a message to every top-level
// window, and a dock sends several in a row; they are gathered into one
// rebuild once the messages have stopped for a moment.
#pragma once

#include <windows.h>

#include <functional>

#include "base/one_shot_timer_win.h"

namespace tessaly {

class DisplayChangeFollower {
 public:
  // Quiet time after the last message before the rebuild runs.
  static constexpr unsigned kSettleMs = 500;

  // `noticed` runs at every display message, `rebuild` once they settle.
  DisplayChangeFollower(std::function<void()> noticed, std::function<void()> rebuild)
      : noticed_(std::move(noticed)), rebuild_(std::move(rebuild)) {}

  // Looks at a message of a top-level window; a display change runs `noticed`
  // and (re)starts the wait for the rebuild. The message is never consumed: the window's own
  // handling still runs. Returns whether it was one.
  bool notice(UINT message, WPARAM wParam);

 private:
  std::function<void()> noticed_;
  std::function<void()> rebuild_;
  OneShotTimer settle_;
};

}  // namespace tessaly
