#include "screensaver/activity_monitor.h"

#include <algorithm>
#include <cmath>

namespace tessaly {

namespace {
constexpr double kEpsilon = 1e-7;

// How much motion takes the clock down, by 退出灵敏度. While the clock is up
// the timer ticks ten times a second. A jump is a move of more than `jump`
// pixels along either axis from where the last jump ended (someone who moves
// only up and down is as present as anyone); each jump adds 1 to the score,
// each tick without one takes `decay` off it, and the clock goes once the
// score exceeds `leave`. With a decay of 0.3 the jumps must come in nearly
// consecutive ticks:
//
//   level  jump (px)  leave  jumps in a row  what it is for
//   低       > 60      > 5        6          a desk that shakes, a mouse bumped
//   中       > 35      > 3        4          the rule as it always was
//   高       > 20      > 1        2          one deliberate move of the hand
struct MotionRule {
  double jump;
  double leave;
  double decay;
};
constexpr MotionRule kLow{60.0, 5.0, 0.3};
constexpr MotionRule kMedium{35.0, 3.0, 0.3};
constexpr MotionRule kHigh{20.0, 1.0, 0.3};

const MotionRule& motionRule(AppSettings::ExitSensitivity level) {
  switch (level) {
    case AppSettings::ExitSensitivity::kLow:
      return kLow;
    case AppSettings::ExitSensitivity::kHigh:
      return kHigh;
    case AppSettings::ExitSensitivity::kMedium:
      break;
  }
  return kMedium;
}
}  // namespace

int idleThreshold(const AppSettings& settings) {
  return settings.customThresholdEnabled ? settings.customThreshold : kIdleSeconds;
}

TickOutcome ActivityMonitor::tick(bool active, const AppSettings& settings, CursorSource& cursor) {
  currentCursor_ = cursor.cursorPosition();
  const int threshold = idleThreshold(settings);

  if (active) {
    const MotionRule& rule = motionRule(settings.exitSensitivity);
    const double dx = static_cast<double>(referenceCursor_.x) - currentCursor_.x;
    const double dy = static_cast<double>(referenceCursor_.y) - currentCursor_.y;
    const double d = std::max(std::fabs(dx), std::fabs(dy));
    if (d != 0.0 && d - rule.jump > kEpsilon) {
      referenceCursor_ = cursor.cursorPosition();
      motionScore_ += 1.0;
    } else if (motionScore_ > kEpsilon) {
      // A lone jump decays 1.0, 0.7, 0.4, 0.1 and stops near -0.2.
      motionScore_ -= rule.decay;
    }
    if (motionScore_ - rule.leave > kEpsilon) {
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
