// The backdrops: one BackdropWindow for each monitor beside the primary one
// (a single one when there is no such monitor), each carrying a copy of the
// clock. They are made at start-up and made anew when the monitors change; the
// screensaver shows, hides and raises them together, and the web view host
// puts one web view in each.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <vector>

#include "display/backdrop_window_win.h"
#include "display/monitor_roles.h"

namespace tessaly {

class BackdropWindows {
 public:
  using Created = std::function<void(BackdropWindow&)>;

  // Creates one more backdrop; `created` runs during its creation. Returns the
  // new window, or null when it could not be created, which leaves the list
  // as it was.
  BackdropWindow* add(Created created);
  // The monitors changed: every backdrop is replaced by one on each of
  // `places` (screen rectangles, black or not), shown topmost when `shown`
  // and hidden otherwise. The old windows, and whatever they hold, go first.
  void rebuild(const std::vector<BackdropPlace>& places, bool shown, const Created& created);

  std::size_t size() const { return windows_.size(); }
  bool empty() const { return windows_.empty(); }
  auto begin() { return windows_.begin(); }
  auto end() { return windows_.end(); }
  auto begin() const { return windows_.begin(); }
  auto end() const { return windows_.end(); }

 private:
  // A list, so that each window keeps the address its handle is bound to.
  std::list<BackdropWindow> windows_;
};

}  // namespace tessaly
