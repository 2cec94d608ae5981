/*
 * Wraps the trackbar control, which itself holds the range and position. lastPosition_ is brought
 * up to date after a change from code, so notified can tell a real move by the user from a
 * repeated scroll message. The second value is drawn as the trackbar's selection, from the minimum
 * up to it.
 */
#include "ui/slider_win.h"

#include <commctrl.h>

#include <algorithm>

namespace tessaly {

bool Slider::create(HWND parent, const Rect& r, int minimum, int maximum, bool visible) {
  if (!createControl(parent, TRACKBAR_CLASSW,
                     TBS_HORZ | TBS_NOTICKS | TBS_BOTH | TBS_ENABLESELRANGE | WS_TABSTOP |
                         (visible ? WS_VISIBLE : 0),
                     0, r, {})) {
    return false;
  }
  SendMessageW(hwnd(), TBM_SETLINESIZE, 0, 1);
  setRange(minimum, maximum);
  return true;
}

int Slider::minimum() const {
  return hwnd() ? static_cast<int>(SendMessageW(hwnd(), TBM_GETRANGEMIN, 0, 0)) : 0;
}

int Slider::maximum() const {
  return hwnd() ? static_cast<int>(SendMessageW(hwnd(), TBM_GETRANGEMAX, 0, 0)) : 0;
}

void Slider::setRange(int minimum, int maximum) {
  if (!hwnd()) return;
  FromCode guard(*this);
  SendMessageW(hwnd(), TBM_SETRANGEMIN, FALSE, minimum);
  SendMessageW(hwnd(), TBM_SETRANGEMAX, TRUE, maximum);
  // A larger page step than the trackbar's default fifth of the range would
  // make a click beside the thumb jump too far on a short slider.
  SendMessageW(hwnd(), TBM_SETPAGESIZE, 0, std::max(1, (maximum - minimum) / 10));
  // A new range can move the thumb, so its position is read back, and the second value is clamped
  // again. Narrowing the range loses a larger second value for good.
  lastPosition_ = position();
  setSecondValue(secondValue_);
}

int Slider::position() const {
  return hwnd() ? static_cast<int>(SendMessageW(hwnd(), TBM_GETPOS, 0, 0)) : 0;
}

// std::clamp needs its bounds in order; with a minimum of 5 and a maximum of 3, every value
// becomes 5.
int Slider::clamp(int value) const {
  return std::clamp(value, minimum(), std::max(minimum(), maximum()));
}

void Slider::setPosition(int position) {
  if (!hwnd()) return;
  FromCode guard(*this);
  SendMessageW(hwnd(), TBM_SETPOS, TRUE, clamp(position));
  lastPosition_ = this->position();
}

void Slider::setSecondValue(int value) {
  if (!hwnd()) return;
  secondValue_ = clamp(value);
  SendMessageW(hwnd(), TBM_SETSELSTART, FALSE, minimum());
  SendMessageW(hwnd(), TBM_SETSELEND, TRUE, secondValue_);
}

bool Slider::notified(UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message != WM_HSCROLL) return false;
  result = 0;
  const int now = position();
  // The message that ends a drag can repeat the last position and must not run onChange again.
  if (now != lastPosition_ && !settingFromCode()) {
    lastPosition_ = now;
    changed();
  }
  return true;
}

}  // namespace tessaly
