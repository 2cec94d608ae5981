// The front watch on Windows: looks at what is shown at the middle of each of
// our full-screen windows, and whether they are on the virtual desktop shown.
#pragma once

#include <windows.h>

#include <vector>

#include "gate/front_watch.h"
#include "gate/virtual_desktops_win.h"

namespace tessaly {

class FrontWatch final : public FrontSurface {
 public:
  // What the watch needs to know of the windows it guards.
  class Guarded {
   public:
    virtual ~Guarded() = default;
    // The clock and the backdrops that are shown.
    virtual std::vector<HWND> fullScreenWindows() = 0;
    // A window of this process, or the notice of a refused second copy.
    virtual bool isOurs(HWND window) = 0;
    virtual void raiseOurWindows() = 0;
  };

  explicit FrontWatch(Guarded& guarded) : guarded_(guarded) {}

  FrontLook look() override;
  bool moveToShownDesktop() override;
  void raiseOurWindows() override { guarded_.raiseOurWindows(); }
  void lockWindows() override;

  // The visible window on top at `point`, in the order windows are drawn;
  // windows on another virtual desktop and click-through overlays are passed
  // over.
  static HWND windowShownAt(POINT point);

 private:
  Guarded& guarded_;
  VirtualDesktops desktops_;
};

}  // namespace tessaly
