/*
 * Moves a view once from kWaiting to loaded or failed; each event checks for kWaiting first and
 * words the change for the log.
 */
#include "clock/page_watch.h"

namespace tessaly {

std::string pageViewName(int backdrop) {
  return backdrop <= 0 ? std::string("clock") : "backdrop " + std::to_string(backdrop);
}

std::string PageWatch::navigateStarted(bool accepted) {
  // An accepted navigation stays kWaiting: completed() or timedOut() decides later.
  if (state_ != State::kWaiting || accepted) return {};
  return fail("the runtime refused to navigate");
}

std::string PageWatch::completed(bool success, int webErrorStatus) {
  if (state_ != State::kWaiting) return {};
  if (!success) return fail("navigation failed, web error " + std::to_string(webErrorStatus));
  state_ = State::kLoaded;
  return "page loaded: " + viewName_;
}

std::string PageWatch::timedOut() {
  if (state_ != State::kWaiting) return {};
  return fail("no completion after " + std::to_string(kPageLoadTimeoutSeconds) + " s");
}

// Doesn't check the state itself: callers must have seen kWaiting, or a loaded page would turn
// failed.
std::string PageWatch::fail(const std::string& reason) {
  state_ = State::kFailed;
  return "page failed: " + viewName_ + ", " + reason + "; the drawn clock";
}

}  // namespace tessaly
