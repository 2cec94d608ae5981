// A push button with a text or a picture.
#pragma once

#include "ui/control_win.h"

namespace tessaly {

class Button : public Control {
 public:
  bool create(HWND parent, const Rect& r, std::string_view text, bool visible = true);

  // Shows the picture instead of the text. The bitmap is not owned.
  void setPicture(HBITMAP picture);

  std::function<void()> onClick;

  // Clicks the button as the user would; a disabled button ignores it.
  void click();

 protected:
  bool notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace tessaly
