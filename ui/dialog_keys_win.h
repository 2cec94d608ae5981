// The keys a dialog box answers, for a window of our controls that is no
// dialog box: Tab and Shift+Tab walk the shown controls in reading order,
// Ctrl+Tab and Ctrl+Shift+Tab turn the pages of the window's tab control, Esc
// closes the window (WM_CLOSE, so that it closes its own way). Space, the
// arrow keys and Enter stay with the control that has the focus.
//
// The window's procedure has no dialog manager in front of it, so each of our
// controls hands its keys here (Control does it for all of them) and so does
// the window itself while none of its controls has the focus.
#pragma once

#include <windows.h>

#include <vector>

namespace tessaly {

// Turns the keys on for the top-level window `root` and everything in it.
void enableDialogKeys(HWND root);

// The windows the Tab key reaches in `root`, in its order: visible, enabled
// windows with WS_TABSTOP, row by row as they are drawn; a window with
// WS_EX_CONTROLPARENT (a tab control, a page) is followed by its own.
std::vector<HWND> tabStops(HWND root);

// A key message for `window` (one of the root's windows or the root itself);
// true when it was one of the keys above and has been acted on (the window
// may be gone then).
bool handleDialogKey(HWND window, UINT message, WPARAM wParam);

}  // namespace tessaly
