// An on/off switch drawn by us: a rounded track with a round knob that sits
// left when off and right when on. A click or the space bar flips it. A
// screen reader hears a check box named by the caption beside it (or the
// name given), checked when on, with the value 开 or 关.
#pragma once

#include "ui/control_win.h"

namespace tessaly {

class ToggleSwitch : public Control {
 public:
  static constexpr COLORREF kOnColour = RGB(138, 43, 226);
  static constexpr COLORREF kOffColour = RGB(192, 192, 200);

  bool create(HWND parent, const Rect& r, bool visible = true);

  bool on() const { return on_; }
  void setOn(bool on);

  long accessibleRole() const override;
  long accessibleState(long systemState) const override;
  std::string accessibleValue() const override { return on_ ? "开" : "关"; }

 protected:
  bool namedByOwnText() const override { return false; }
  bool notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void paint(const DRAWITEMSTRUCT& item);

  bool on_ = false;
};

}  // namespace tessaly
