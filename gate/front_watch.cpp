#include "gate/front_watch.h"

namespace tessaly {

namespace {
bool covered(const FrontLook& look) {
  return look.everyMiddleOurs && look.desktop != DesktopPlace::kElsewhere;
}
}  // namespace

FrontOutcome holdFront(FrontSurface& surface) {
  const FrontLook first = surface.look();
  if (first.foregroundOurs && covered(first)) return FrontOutcome::kHeld;
  if (first.desktop == DesktopPlace::kElsewhere && !surface.moveToShownDesktop()) {
    surface.lockWindows();
    return FrontOutcome::kLocked;
  }
  surface.raiseOurWindows();
  // The foreground may stay where it is; what is shown may not.
  if (covered(surface.look())) return FrontOutcome::kTakenBack;
  surface.lockWindows();
  return FrontOutcome::kLocked;
}

}  // namespace tessaly
