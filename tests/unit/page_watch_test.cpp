#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "clock/page_watch.h"

namespace tessaly {
namespace {

TEST(PageViewName, TheClocksOwnViewThenBackdropsFromOne) {
  EXPECT_EQ(pageViewName(0), "clock");
  EXPECT_EQ(pageViewName(1), "backdrop 1");
  EXPECT_EQ(pageViewName(12), "backdrop 12");
}

// Each case: what happens to one view in turn, the log lines that come of it
// (empty: nothing logged for that step) and where the view ends.
TEST(PageWatch, TheFirstVerdictCountsAndIsLoggedOnce) {
  using Step = std::function<std::string(PageWatch&)>;
  const Step accepted = [](PageWatch& w) { return w.navigateStarted(true); };
  const Step refused = [](PageWatch& w) { return w.navigateStarted(false); };
  const Step loaded = [](PageWatch& w) { return w.completed(true, 0); };
  const Step error = [](PageWatch& w) { return w.completed(false, 3); };
  const Step timeout = [](PageWatch& w) { return w.timedOut(); };
  using State = PageWatch::State;
  const struct {
    const char* name;
    int backdrop;
    std::vector<Step> steps;
    std::vector<std::string> lines;
    State end;
  } cases[] = {
      {"loads", 0, {accepted, loaded}, {"", "page loaded: clock"}, State::kLoaded},
      {"never completes",
       2,
       {accepted, timeout},
       {"", "page failed: backdrop 2, no completion after 5 s; the drawn clock"},
       State::kFailed},
      {"refused",
       0,
       {refused, timeout, loaded},
       {"page failed: clock, the runtime refused to navigate; the drawn clock", "", ""},
       State::kFailed},
      {"completes unsuccessfully",
       1,
       {accepted, error, loaded},
       {"", "page failed: backdrop 1, navigation failed, web error 3; the drawn clock", ""},
       State::kFailed},
      // The time-out comes after the page: the shown page stays.
      {"late timer",
       0,
       {accepted, loaded, timeout},
       {"", "page loaded: clock", ""},
       State::kLoaded},
      // A later navigation of the shown page failing takes nothing away.
      {"reload fails",
       0,
       {accepted, loaded, error},
       {"", "page loaded: clock", ""},
       State::kLoaded},
      // A completion that comes after the view was given up does not bring it back.
      {"late completion",
       0,
       {accepted, timeout, loaded},
       {"", "page failed: clock, no completion after 5 s; the drawn clock", ""},
       State::kFailed},
  };
  for (const auto& c : cases) {
    PageWatch watch(pageViewName(c.backdrop));
    std::vector<std::string> lines;
    for (const Step& step : c.steps) lines.push_back(step(watch));
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(watch.state(), c.end) << c.name;
    EXPECT_EQ(watch.givenUp(), c.end == State::kFailed) << c.name;
  }
}

}  // namespace
}  // namespace tessaly
