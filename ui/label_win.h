// A one-line text label, centred vertically in its box.
#pragma once

#include "ui/control_win.h"

namespace tessaly {

class Label : public Control {
 public:
  enum class Align { Left, Centre, Right };

  bool create(HWND parent, const Rect& r, std::string_view text, Align align = Align::Left,
              bool visible = true);

  bool captionsNeighbour() const override { return true; }
};

}  // namespace tessaly
