// A filter overlay: when shown, it covers its box with a blurred, whitened
// picture of what lies beneath and takes every click meant for the controls
// there. Whatever should stay readable goes above it in the z-order.
#pragma once

#include "ui/control_win.h"

namespace tessaly {

class FilterOverlay : public Control {
 public:
  static constexpr int kBlurRadius = 3;
  static constexpr int kVeilPercent = 55;

  bool create(HWND parent, const Rect& r, bool visible = false);

  // Moves the overlay to the top of its siblings without activating anything.
  void raise();

 protected:
  bool controlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  // Takes the picture of the parent's pixels under the overlay's box.
  void capture();
  void paint(HDC dc);

  UniqueGdiObject picture_;
};

}  // namespace tessaly
