// A horizontal slider over a range of whole numbers, with a second value that
// is shown as the highlighted stretch from the start of the range up to it.
// The slider keeps both values within its range.
#pragma once

#include "ui/control_win.h"

namespace tessaly {

class Slider : public Control {
 public:
  bool create(HWND parent, const Rect& r, int minimum, int maximum, bool visible = true);

  int minimum() const;
  int maximum() const;
  void setRange(int minimum, int maximum);

  int position() const;
  void setPosition(int position);

  int secondValue() const { return secondValue_; }
  void setSecondValue(int value);

 protected:
  bool namedByOwnText() const override { return false; }
  bool notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  int clamp(int value) const;

  // The position last reported or set, so that scroll messages that move
  // nothing (the end of a drag, a key at the end of the range) raise no change.
  int lastPosition_ = 0;
  int secondValue_ = 0;
};

}  // namespace tessaly
