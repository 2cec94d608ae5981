/*
 * Keeps a set of backdrop windows, replaced as a whole by rebuild, so pointers from add do not
 * outlive the next rebuild.
 */
#include "display/backdrop_windows_win.h"

#include <utility>

namespace tessaly {

BackdropWindow* BackdropWindows::add(Created created) {
  // Placed in the container before create, because the callback runs inside it and is handed this
  // very element.
  BackdropWindow& window = windows_.emplace_back();
  const bool made = window.create([&window, created = std::move(created)] {
    if (created) created(window);
  });
  if (made) return &window;
  windows_.pop_back();
  return nullptr;
}

void BackdropWindows::rebuild(const std::vector<BackdropPlace>& places, bool shown,
                              const Created& created) {
  windows_.clear();
  for (const BackdropPlace& place : places) {
    BackdropWindow* made = add(created);
    if (!made) continue;  // that monitor goes without, as at start-up
    made->setBlack(place.black);
    made->showLoading(!place.black);  // no clock comes to a black one
    made->applyLayout(place.rect);
    if (shown) {
      SetWindowPos(made->hwnd(), HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
      // Windows are created visible, so a set built while the clock is down has to be hidden
      // explicitly.
      ShowWindow(made->hwnd(), SW_HIDE);
    }
  }
}

}  // namespace tessaly
