// The activity monitor's decisions: when inactivity brings the clock up and
// when mouse motion takes it down. The timer and the hooks only read the
// system and hand what they saw to this class.
#pragma once

#include "config/settings.h"

namespace tessaly {

struct CursorPoint {
  int x = 0;
  int y = 0;
};

class CursorSource {
 public:
  virtual ~CursorSource() = default;
  // The cursor's screen position; (0, 0) when the system does not tell.
  virtual CursorPoint cursorPosition() = 0;
};

enum class TickOutcome {
  kNothing,
  kEnter,        // idle long enough: enter by the idle path
  kLeave,        // enough motion: leave by the motion path
  kAskPassword,  // enough motion, but a password is required
};

// Idle-state ticks (one a second) before the clock comes up by itself.
int idleThreshold(const AppSettings& settings);

class ActivityMonitor {
 public:
  // One tick of the timer. `active` is the screensaver state the tick runs in.
  TickOutcome tick(bool active, const AppSettings& settings, CursorSource& cursor);

  // A button, wheel or key event.
  void activitySeen() { idleTicks_ = 0; }
  // Every leave and a refused password start the motion score again. The idle
  // count is restarted by every leave as well: otherwise, after an idle entry
  // dismissed by motion alone, the count still stands at the threshold and the
  // clock returns a second later.
  void restartAfterLeave() {
    motionScore_ = 0.0;
    idleTicks_ = 0;
  }
  void resetMotionScore() { motionScore_ = 0.0; }
  void setReference(CursorPoint point) { referenceCursor_ = point; }

  int idleTicks() const { return idleTicks_; }
  double motionScore() const { return motionScore_; }
  CursorPoint referenceCursor() const { return referenceCursor_; }

 private:
  int idleTicks_ = 0;
  double motionScore_ = 0.0;
  CursorPoint referenceCursor_;
  CursorPoint currentCursor_;
};

}  // namespace tessaly
