// A check box with its text to the right of the box.
#pragma once

#include "ui/control_win.h"

namespace tessaly {

class CheckBox : public Control {
 public:
  bool create(HWND parent, const Rect& r, std::string_view text, bool visible = true);

  bool checked() const;
  void setChecked(bool checked);

  bool captionsNeighbour() const override { return true; }

 protected:
  bool notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace tessaly
