// While the gate is closed the front belongs to it: no other program's window
// may stay over the clock (a notification, a dialog, a topmost pop-up, Task
// View, a corner or edge surface of the shell), and no other virtual desktop
// may be shown instead of it. Windows refuses the foreground to a process
// that is not in front, so the watch does not ask for it: it puts the clock
// windows back on top of the topmost band (and onto the desktop shown), and
// when that does not hold, it locks Windows. The keyboard may stay with the
// other program until the user clicks the clock; the key gate passes nothing
// meanwhile.
//
// Keys the hooks never see are another matter: Windows does not call a
// program's low-level hooks for input to a window of a process above its
// integrity level (an elevated console, Task Manager on an administrator
// account, a setup), nor once it has removed them. Keys typed there behind
// the clock would reach that window blind, so Windows is locked at once.
#pragma once

#include <vector>

#include "base/rect.h"

namespace tessaly {

// Whose the foreground window is, as far as keys are concerned.
enum class ForegroundOwner {
  kNone,       // no foreground window, between two activations
  kOurs,       // the prompt or a clock window
  kSameLevel,  // another program at our integrity level or below: the hooks see its keys
  kHigher,     // a process above our integrity level: the hooks never see its keys
  kUnknown,    // a process that could not be opened to ask
};

// Whether Windows is locked at once, before anything is put back: the gate
// is closed and keys may be arriving that the hooks do not see.
bool lockAtOnce(bool gateClosed, ForegroundOwner foreground, bool unseenInput);

// Whether a monitor is held: nothing of another program that takes input
// lies above the first of our windows that covers the monitor whole.
// `topToBottom` lists the visible, uncloaked, input-taking windows in the
// order the system draws them, the topmost first.
struct StackedWindow {
  Rect rect;
  bool ours = false;
};
bool monitorHeld(const Rect& monitor, const std::vector<StackedWindow>& topToBottom);

// Whether our windows are on the virtual desktop shown.
enum class DesktopPlace {
  kShown,
  kElsewhere,
  kUnknown,  // no virtual desktops to ask (an older Windows): the look decides
};

// One look at the screen.
struct FrontLook {
  ForegroundOwner foreground = ForegroundOwner::kNone;
  // Every monitor our full-screen windows are on is held (monitorHeld).
  bool everyMonitorHeld = false;
  DesktopPlace desktop = DesktopPlace::kUnknown;
  // The hook watch saw input that the hooks did not.
  bool unseenInput = false;
};

enum class LockReason {
  kCovered,        // our windows could not be put back over another's
  kHigherInFront,  // a window of a process above ours (or not to be asked) in front
  kUnseenInput,    // input arrived that the hooks did not see
};

// What the watch asks of the system, behind an interface the tests fake.
class FrontSurface {
 public:
  virtual ~FrontSurface() = default;
  virtual FrontLook look() = 0;
  // Our windows to the virtual desktop shown now; false when refused.
  virtual bool moveToShownDesktop() = 0;
  // The clock windows back to the top of the topmost band (the prompt and a
  // refused copy's notice above them), without taking the foreground.
  virtual void raiseOurWindows() = 0;
  // False when Windows refused to lock (locking disabled by policy).
  virtual bool lockWindows(LockReason reason) = 0;
};

enum class FrontOutcome {
  kHeld,        // nothing else was in front
  kTakenBack,   // something was, and our windows are over it again
  kLocked,      // Windows is locked
  kLockFailed,  // Windows had to be locked and refused
};

// One check while the gate is closed: at every tick and at a gated entry.
FrontOutcome holdFront(FrontSurface& surface);

}  // namespace tessaly
