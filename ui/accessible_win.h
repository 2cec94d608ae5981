// What a screen reader learns about one of our controls. It asks the window
// with WM_GETOBJECT; the answer is the system's own accessible object for the
// window's class, wrapped so that the control can give its name, role, state
// and value where the system's guesses are wrong (an owner-drawn button that
// is a switch, an edit box named by the caption beside it, a tab list drawn
// by us), and list items that have no window of their own (the tab titles).
#pragma once

#include <windows.h>

#include <string>

#include "base/rect.h"

namespace tessaly {

// One item inside a control, numbered from 1 for the reader.
struct AccessibleItem {
  std::string name;
  long role = 0;
  long state = 0;
  Rect bounds;  // in the control's client coordinates
};

// The control's side. Every empty or zero answer keeps the system's.
class AccessibleSource {
 public:
  virtual ~AccessibleSource() = default;
  virtual std::string accessibleName() const = 0;
  virtual long accessibleRole() const = 0;
  // `systemState` is what the system reports for the window (focus, focusable,
  // unavailable); the control adds or takes away its own bits.
  virtual long accessibleState(long systemState) const = 0;
  virtual std::string accessibleValue() const = 0;
  virtual int accessibleItemCount() const = 0;
  virtual AccessibleItem accessibleItem(int index) const = 0;
  // The item with the focus while the control has it (0: the control itself).
  virtual int accessibleFocusItem() const = 0;
};

// The answer to WM_GETOBJECT for the client object of `window`, whose control
// is looked up through `lookup` on every question (the window may outlive the
// control, and a reader may keep the object after both are gone). False when
// the message asks for another object or COM refuses: the window's class then
// answers itself.
using AccessibleLookup = const AccessibleSource* (*)(HWND window);
bool answerGetObject(HWND window, WPARAM wParam, LPARAM lParam, AccessibleLookup lookup,
                     LRESULT& result);

// Tells readers that something of the control changed, as the system's
// controls do themselves: the state (a switch flipped), the value, the item
// that was selected or has the focus (1-based; 0 is the control).
void notifyAccessibleState(HWND window);
void notifyAccessibleSelection(HWND window, int item);
void notifyAccessibleFocus(HWND window, int item);

}  // namespace tessaly
