// The front watch on Windows: whose window is in front (and at what integrity
// level), whether anything of another program lies over any part of the
// monitors our full-screen windows cover, and whether they are on the virtual
// desktop shown.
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
    // One of the gate's windows: a clock window, a backdrop or cover, the
    // prompt, or the notice of a refused second copy.
    virtual bool isOurs(HWND window) = 0;
    // A window that may have the keys: the prompt or a clock window. By
    // default every window isOurs counts.
    virtual bool takesGateKeys(HWND window) { return isOurs(window); }
    virtual void raiseOurWindows() = 0;
    // Windows refused to lock; called after each refusal.
    virtual void lockRefused() {}
  };

  explicit FrontWatch(Guarded& guarded) : guarded_(guarded) {}

  FrontLook look() override;
  bool moveToShownDesktop() override;
  void raiseOurWindows() override { guarded_.raiseOurWindows(); }
  bool lockWindows(LockReason reason) override;

  // The visible window on top at `point`, in the order windows are drawn;
  // windows on another virtual desktop and click-through overlays are passed
  // over. Sends no message, so any thread may ask.
  static HWND windowShownAt(POINT point);
  // Whose `window` is, by its process's integrity level against ours;
  // `takesKeys` decides kOurs first.
  static ForegroundOwner ownerOf(HWND window, bool takesKeys);

 private:
  Guarded& guarded_;
  VirtualDesktops desktops_;
};

}  // namespace tessaly
