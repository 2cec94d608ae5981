// A one-line edit box showing what is typed, for short values such as a time
// of day. It reports each change and the moment it loses the keyboard focus.
#pragma once

#include <functional>

#include "ui/control_win.h"

namespace tessaly {

class TextEdit : public Control {
 public:
  bool create(HWND parent, const Rect& r, int maxLength, bool visible = true);

  std::function<void()> onFocusLost;
  // Enter in the box: the user is done with it, as when leaving it.
  std::function<void()> onEnter;

 protected:
  bool namedByOwnText() const override { return false; }
  bool controlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace tessaly
