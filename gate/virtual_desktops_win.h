// The virtual desktops, as far as the gate needs them: whether a window of
// ours is on the desktop shown, and moving it there. Windows without virtual
// desktops (or without the manager) answer kUnknown and refuse the move; the
// look at the monitors' middles still sees another desktop shown.
#pragma once

#include <windows.h>

#include <shobjidl.h>
#include <wrl/client.h>

#include "gate/front_watch.h"

namespace tessaly {

class VirtualDesktops {
 public:
  VirtualDesktops() = default;
  ~VirtualDesktops();
  VirtualDesktops(const VirtualDesktops&) = delete;
  VirtualDesktops& operator=(const VirtualDesktops&) = delete;

  DesktopPlace place(HWND ours);
  // `ours` to the desktop that holds `shown` (a window on the desktop shown).
  bool moveTo(HWND ours, HWND shown);

 private:
  IVirtualDesktopManager* manager();

  bool tried_ = false;
  // This object's own share of the thread's apartment, released with it.
  bool apartmentJoined_ = false;
  Microsoft::WRL::ComPtr<IVirtualDesktopManager> manager_;
};

}  // namespace tessaly
