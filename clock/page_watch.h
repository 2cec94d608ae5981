// Whether a view's page came up, and what the log says about it. Portable.
//
// Navigate only starts a navigation; the page is there when the runtime
// reports the navigation complete and successful. Some machines never report
// it (the view stays at "navigation starting", notably when Windows itself
// starts the screensaver) or refuse the navigation outright, which left a
// black window. A view whose page is not there within kPageLoadTimeoutSeconds
// is given up: its window shows the drawn clock instead.
#pragma once

#include <string>

namespace tessaly {

// The page is a local file in an already running browser: on a working
// machine its first completion comes well under a second after Navigate, a
// cold disk after sleep included. Five seconds leave a loaded machine room,
// and are still short enough that the user sees the clock rather than
// wondering about a black screen.
inline constexpr int kPageLoadTimeoutSeconds = 5;

// "clock" for the view in the clock's own window (backdrop 0), "backdrop N"
// for the view on the N-th further monitor, from 1.
std::string pageViewName(int backdrop);

class PageWatch {
 public:
  enum class State { kWaiting, kLoaded, kFailed };

  explicit PageWatch(std::string viewName) : viewName_(std::move(viewName)) {}

  // Each step returns the log line of a change ("page loaded: clock",
  // "page failed: backdrop 2, <reason>; the drawn clock"), or an empty text
  // when the view had already come up or been given up: only the first
  // verdict counts, and a later reload of a shown page changes nothing.
  std::string navigateStarted(bool accepted);
  std::string completed(bool success, int webErrorStatus);
  std::string timedOut();

  State state() const { return state_; }
  bool givenUp() const { return state_ == State::kFailed; }
  const std::string& viewName() const { return viewName_; }

 private:
  std::string fail(const std::string& reason);

  std::string viewName_;
  State state_ = State::kWaiting;
};

}  // namespace tessaly
