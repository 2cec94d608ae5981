/*
 * Walks up the z-order from the window's root, looking for a visible window of this process whose
 * rectangle contains the root's.
 */
#include "display/covered_win.h"

namespace tessaly {

bool coveredByOwnWindow(HWND window) {
  const HWND root = GetAncestor(window, GA_ROOT);
  if (!root) return false;
  RECT mine{};
  GetWindowRect(root, &mine);
  const DWORD process = GetCurrentProcessId();
  for (HWND above = GetWindow(root, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(above, &owner);
    if (owner != process || !IsWindowVisible(above)) continue;
    RECT theirs{}, both{};
    GetWindowRect(above, &theirs);
    // Each window is tested alone: two that cover half each do not count.
    if (IntersectRect(&both, &theirs, &mine) && EqualRect(&both, &mine)) return true;
  }
  return false;
}

}  // namespace tessaly
