/*
 * Tells whether a window is on the virtual desktop shown, and moves one there, through a COM
 * manager. The manager is created by the first call that needs it and kept until destruction; a
 * failed attempt is not repeated.
 */
#include "gate/virtual_desktops_win.h"

#include "base/log_win.h"

namespace tessaly {

// The manager goes first: a COM pointer must not be released once its apartment is gone.
VirtualDesktops::~VirtualDesktops() {
  manager_.Reset();
  if (apartmentJoined_) CoUninitialize();
}

IVirtualDesktopManager* VirtualDesktops::manager() {
  if (!tried_) {
    tried_ = true;
    // The user-interface thread is single-threaded; S_FALSE: already so.
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE counts as success here, and it too has to be balanced by a CoUninitialize; a failed
    // join must not be.
    apartmentJoined_ = SUCCEEDED(joined);
    if (FAILED(CoCreateInstance(CLSID_VirtualDesktopManager, nullptr, CLSCTX_ALL,
                                IID_PPV_ARGS(manager_.ReleaseAndGetAddressOf())))) {
      manager_.Reset();
      logLine("virtual desktops: no manager; another desktop shown locks Windows");
    }
  }
  return manager_.Get();
}

DesktopPlace VirtualDesktops::place(HWND ours) {
  IVirtualDesktopManager* m = manager();
  BOOL shown = FALSE;
  if (!m || FAILED(m->IsWindowOnCurrentVirtualDesktop(ours, &shown))) return DesktopPlace::kUnknown;
  return shown ? DesktopPlace::kShown : DesktopPlace::kElsewhere;
}

bool VirtualDesktops::moveTo(HWND ours, HWND shown) {
  IVirtualDesktopManager* m = manager();
  GUID desktop{};
  return m && shown && SUCCEEDED(m->GetWindowDesktopId(shown, &desktop)) &&
         SUCCEEDED(m->MoveWindowToDesktop(ours, desktop));
}

}  // namespace tessaly
