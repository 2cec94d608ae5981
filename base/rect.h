// A rectangle in window or screen coordinates: left, top and size.
#pragma once

namespace tessaly {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

}  // namespace tessaly
