/*
 * Decides, from one look at the screen, whether the gate's windows are in front and what to do
 * when they are not. holdFront locks at once if keys may bypass the hooks, otherwise raises the
 * windows and looks again, locking if they are still covered. No state survives a call.
 */
#include "gate/front_watch.h"

namespace tessaly {

namespace {

// An unknown desktop counts as ours, leaving the decision to the monitors.
bool covered(const FrontLook& look) {
  return look.everyMonitorHeld && look.desktop != DesktopPlace::kElsewhere;
}

// Touching edges do not overlap: a window starting at 1920 is off a monitor spanning 0 to 1920.
bool intersects(const Rect& a, const Rect& b) {
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.left < b.left + b.width &&
         b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}

bool containsWhole(const Rect& outer, const Rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

FrontOutcome lock(FrontSurface& surface, LockReason reason) {
  return surface.lockWindows(reason) ? FrontOutcome::kLocked : FrontOutcome::kLockFailed;
}

}  // namespace

bool lockAtOnce(bool gateClosed, ForegroundOwner foreground, bool unseenInput) {
  if (!gateClosed) return false;
  return unseenInput || foreground == ForegroundOwner::kHigher ||
         foreground == ForegroundOwner::kUnknown;
}

// The first deciding window from the top wins; an empty list means not held.
bool monitorHeld(const Rect& monitor, const std::vector<StackedWindow>& topToBottom) {
  for (const StackedWindow& window : topToBottom) {
    if (!intersects(window.rect, monitor)) continue;
    if (!window.ours) return false;
    // One of ours that covers only part (the prompt) hides nothing beneath it
    // on the rest of the monitor.
    if (containsWhole(window.rect, monitor)) return true;
  }
  return false;
}

FrontOutcome holdFront(FrontSurface& surface) {
  const FrontLook first = surface.look();
  if (lockAtOnce(true, first.foreground, first.unseenInput)) {
    // Unseen input takes precedence as the reason, and an unknown owner is reported as
    // kHigherInFront.
    return lock(surface, first.unseenInput ? LockReason::kUnseenInput : LockReason::kHigherInFront);
  }
  if (first.foreground == ForegroundOwner::kOurs && covered(first)) return FrontOutcome::kHeld;
  if (first.desktop == DesktopPlace::kElsewhere && !surface.moveToShownDesktop()) {
    return lock(surface, LockReason::kCovered);
  }
  // Reached even when every monitor is held but the foreground is not ours.
  surface.raiseOurWindows();
  // The foreground may stay where it is; what is shown may not.
  if (covered(surface.look())) return FrontOutcome::kTakenBack;
  return lock(surface, LockReason::kCovered);
}

}  // namespace tessaly
