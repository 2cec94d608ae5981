// What ends the full-screen clock of a screensaver run ("/s"): the first key,
// button or wheel, or the mouse moving more than a few pixels away from where
// it was when the clock came up. Small jitter, and the synthetic move Windows
// sends when a window appears under the cursor, do not count.
#pragma once

#include <optional>

namespace tessaly {

enum class SaverInput { KeyDown, KeyUp, ButtonDown, ButtonUp, Wheel, Move };

class SaverInputGate {
 public:
  // Farther than this in either direction ends the clock.
  static constexpr int kMotionSlack = 4;

  // Where the cursor was at the start; without it the first move sets it.
  void setReference(int x, int y) { reference_ = Point{x, y}; }

  // True when `input` at (x, y) ends the screensaver.
  bool ends(SaverInput input, int x = 0, int y = 0);

 private:
  struct Point {
    int x = 0;
    int y = 0;
  };
  std::optional<Point> reference_;
};

}  // namespace tessaly
