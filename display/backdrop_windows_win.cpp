#include "display/backdrop_windows_win.h"

#include <utility>

namespace tessaly {

BackdropWindow* BackdropWindows::add(Created created) {
  BackdropWindow& window = windows_.emplace_back();
  const bool made = window.create([&window, created = std::move(created)] {
    if (created) created(window);
  });
  if (made) return &window;
  windows_.pop_back();
  return nullptr;
}

}  // namespace tessaly
