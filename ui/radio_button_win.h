// A round choice with its text to the right, one of a set of which one is
// chosen. It does not tick itself: a click runs onClick, and the owner of the
// set marks the one chosen, so that a choice the program refuses never shows.
// Each of the set is a stop of the Tab key, chosen or not.
#pragma once

#include "ui/control_win.h"

namespace tessaly {

class RadioButton : public Control {
 public:
  bool create(HWND parent, const Rect& r, std::string_view text, bool visible = true);

  bool checked() const;
  void setChecked(bool checked);

  std::function<void()> onClick;

 protected:
  bool notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace tessaly
