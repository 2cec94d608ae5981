#include "clock/page_watches_win.h"

#include "base/log_win.h"

namespace tessaly {

void PageWatches::start(std::vector<std::string> names, GiveUp giveUp) {
  watches_.clear();
  for (std::string& name : names) watches_.push_back(std::make_unique<Watch>(std::move(name)));
  giveUp_ = std::move(giveUp);
}

void PageWatches::navigated(std::size_t view, bool accepted) {
  if (view >= watches_.size()) return;
  Watch& w = *watches_[view];
  if (accepted) {
    w.timer.start(kPageLoadTimeoutSeconds * 1000u,
                  [this, view] { note(view, watches_[view]->watch.timedOut()); });
  }
  note(view, w.watch.navigateStarted(accepted));
}

void PageWatches::completed(std::size_t view, bool success, int webErrorStatus) {
  if (view >= watches_.size()) return;
  Watch& w = *watches_[view];
  const std::string line = w.watch.completed(success, webErrorStatus);
  if (w.watch.state() == PageWatch::State::kLoaded) w.timer.cancel();
  note(view, line);
}

void PageWatches::note(std::size_t view, const std::string& line) {
  if (line.empty()) return;
  logLine(line);
  Watch& w = *watches_[view];
  if (!w.watch.givenUp()) return;
  // Closing a view inside the runtime's own callback is not safe on every
  // runtime: the owner hears of it from the loop.
  w.timer.start(0, [this, view] {
    if (giveUp_) giveUp_(view);
  });
}

}  // namespace tessaly
