// The page watch of every view of one entry, with a time-out for each: the
// verdicts go to the log, and a view given up is handed to its owner from the
// message loop, never from inside the runtime's callback that brought the
// verdict.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/one_shot_timer_win.h"
#include "clock/page_watch.h"

namespace tessaly {

class PageWatches {
 public:
  using GiveUp = std::function<void(std::size_t view)>;

  // Starts over with one watch per name (views are numbered in this order);
  // the watches before are dropped with their timers.
  void start(std::vector<std::string> names, GiveUp giveUp);
  // Drops every watch: nothing is logged or given up from now on.
  void clear() { watches_.clear(); }

  // The view was told to load the page; `accepted` is Navigate's own answer.
  void navigated(std::size_t view, bool accepted);
  // The runtime reported the navigation complete.
  void completed(std::size_t view, bool success, int webErrorStatus);

  bool givenUp(std::size_t view) const {
    return view < watches_.size() && watches_[view]->watch.givenUp();
  }

 private:
  struct Watch {
    explicit Watch(std::string name) : watch(std::move(name)) {}
    PageWatch watch;
    OneShotTimer timer;
  };
  void note(std::size_t view, const std::string& line);

  std::vector<std::unique_ptr<Watch>> watches_;
  GiveUp giveUp_;
};

}  // namespace tessaly
