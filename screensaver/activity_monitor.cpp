#include "screensaver/activity_monitor.h"

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {
constexpr double kEpsilon = 1e-7;
// A jump must exceed this many pixels (so 36 or more) along either axis to
// score: someone who moves only up and down is as present as anyone.
constexpr double kJumpPixels = 35.0;
constexpr double kScoreToLeave = 3.0;
constexpr double kDecayPerTick = 0.3;
constexpr int kDefaultThreshold = 120;
}  // namespace

int idleThreshold(const AppSettings& settings) {
  return settings.customThresholdEnabled ? settings.customThreshold : kDefaultThreshold;
}

TickOutcome ActivityMonitor::tick(bool active, const AppSettings& settings, CursorSource& cursor) {
  currentCursor_ = cursor.cursorPosition();
  const int threshold = idleThreshold(settings);

  if (active) {
    const double dx = static_cast<double>(referenceCursor_.x) - currentCursor_.x;
    const double dy = static_cast<double>(referenceCursor_.y) - currentCursor_.y;
    const double d = std::max(std::fabs(dx), std::fabs(dy));
    if (d != 0.0 && d - kJumpPixels > kEpsilon) {
      referenceCursor_ = cursor.cursorPosition();
      motionScore_ += 1.0;
    } else if (motionScore_ > kEpsilon) {
      // A lone jump decays 1.0, 0.7, 0.4, 0.1 and stops near -0.2.
      motionScore_ -= kDecayPerTick;
    }
    if (motionScore_ - kScoreToLeave > kEpsilon) {
      return settings.passwordEnabled ? TickOutcome::kAskPassword : TickOutcome::kLeave;
    }
    return TickOutcome::kNothing;
  }

  if (referenceCursor_.x == currentCursor_.x && referenceCursor_.y == currentCursor_.y) {
    ++idleTicks_;
  } else {
    idleTicks_ = 0;
  }
  referenceCursor_ = cursor.cursorPosition();
  return idleTicks_ >= threshold ? TickOutcome::kEnter : TickOutcome::kNothing;
}

}  // namespace tessaly
