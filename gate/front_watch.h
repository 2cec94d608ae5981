// While the gate is closed the front belongs to it: no other program's window
// may stay over the clock (a notification, a dialog, a topmost pop-up, Task
// View), and no other virtual desktop may be shown instead of it. Windows
// refuses the foreground to a process that is not in front, so the watch
// does not ask for it: it puts the clock windows back on top of the topmost
// band (and onto the desktop shown), and when that does not hold, it locks
// Windows. The keyboard may stay with the other program until the user clicks
// the clock; the key gate passes nothing meanwhile.
#pragma once

namespace tessaly {

// Whether our windows are on the virtual desktop shown.
enum class DesktopPlace {
  kShown,
  kElsewhere,
  kUnknown,  // no virtual desktops to ask (an older Windows): the look decides
};

// One look at the screen.
struct FrontLook {
  bool foregroundOurs = false;
  // The topmost window at the middle of each of our full-screen windows is
  // one of ours.
  bool everyMiddleOurs = false;
  DesktopPlace desktop = DesktopPlace::kUnknown;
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
  virtual void lockWindows() = 0;
};

enum class FrontOutcome {
  kHeld,       // nothing else was in front
  kTakenBack,  // something was, and our windows are over it again
  kLocked,     // they could not be put back: Windows is locked
};

// One tick's check while the gate is closed.
FrontOutcome holdFront(FrontSurface& surface);

}  // namespace tessaly
