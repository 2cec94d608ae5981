#include "scr/saver_input.h"

#include <cstdlib>

namespace tessaly {

bool SaverInputGate::ends(SaverInput input, int x, int y) {
  switch (input) {
    case SaverInput::KeyDown:
    case SaverInput::ButtonDown:
    case SaverInput::Wheel:
      return true;
    case SaverInput::KeyUp:
    case SaverInput::ButtonUp:
      // The release of a key or button held when the clock came up.
      return false;
    case SaverInput::Move:
      if (!reference_) {
        reference_ = Point{x, y};
        return false;
      }
      return std::abs(x - reference_->x) > kMotionSlack ||
             std::abs(y - reference_->y) > kMotionSlack;
  }
  return false;
}

}  // namespace tessaly
