// A label that acts when clicked, like a link. A static control never takes
// the keyboard focus, so no Enter or Space meant for another window (the
// Return that closes a message box) can set it off; only the mouse can.
#pragma once

#include <functional>

#include "ui/label_win.h"

namespace tessaly {

class LinkLabel : public Label {
 public:
  bool create(HWND parent, const Rect& r, std::string_view text, Align align = Align::Left);

  std::function<void()> onClick;

 protected:
  bool notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace tessaly
