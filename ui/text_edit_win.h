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

 protected:
  bool notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace tessaly
