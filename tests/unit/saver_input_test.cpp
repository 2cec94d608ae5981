/*
 * Replays short input sequences through a SaverInputGate and checks which event, if any, ends the
 * clock. Presses and the wheel end it at once, releases do not, and motion counts only by its
 * distance from a reference point.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scr/saver_input.h"

namespace tessaly {
namespace {

struct Event {
  SaverInput input;
  int x = 0;
  int y = 0;
};

// Feeds the events in order; the index of the one that ends the clock, or -1.
int endingEvent(std::optional<std::pair<int, int>> reference, const std::vector<Event>& events) {
  // A new gate for each sequence, so no reference carries over from one case to the next.
  SaverInputGate gate;
  if (reference) gate.setReference(reference->first, reference->second);
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (gate.ends(events[i].input, events[i].x, events[i].y)) return static_cast<int>(i);
  }
  return -1;
}

TEST(SaverInputGate, EndsOnPressesAndOnMotionBeyondTheSlack) {
  using I = SaverInput;
  // The slack applies to each axis separately: a move of s on both still counts as jitter. Most
  // rows follow the constant, but the creep row has fixed offsets of 2, 4 and 6 and expects the
  // third to end it, which holds only for a slack of 4 or 5.
  const int s = SaverInputGate::kMotionSlack;
  const struct {
    const char* name;
    std::optional<std::pair<int, int>> reference;
    std::vector<Event> events;
    int want;
  } cases[] = {
      {"a key", {{100, 100}}, {{I::KeyDown}}, 0},
      {"a button", {{100, 100}}, {{I::ButtonDown}}, 0},
      {"the wheel", {{100, 100}}, {{I::Wheel}}, 0},
      {"releases of what was held at the start", {{100, 100}}, {{I::KeyUp}, {I::ButtonUp}}, -1},
      {"jitter within the slack, both ways",
       {{100, 100}},
       {{I::Move, 100 + s, 100}, {I::Move, 100 - s, 100 + s}, {I::Move, 100, 100 - s}},
       -1},
      {"one pixel beyond it", {{100, 100}}, {{I::Move, 100, 100 + s + 1}}, 0},
      {"to the left of the reference", {{100, 100}}, {{I::Move, 100 - s - 1, 100}}, 0},
      {"slow creep is measured from the start, not the last move",
       {{100, 100}},
       {{I::Move, 102, 100}, {I::Move, 104, 100}, {I::Move, 106, 100}},
       2},
      {"without a reference the first move sets it",
       std::nullopt,
       {{I::Move, 500, 500}, {I::Move, 500 + s, 500}, {I::Move, 500 + s + 1, 500}},
       2},
      {"negative coordinates of a monitor left of the primary",
       {{-1000, -200}},
       {{I::Move, -1000 - s, -200}, {I::Move, -1000, -200 - s - 1}},
       1},
  };
  for (const auto& c : cases) EXPECT_EQ(endingEvent(c.reference, c.events), c.want) << c.name;
}

}  // namespace
}  // namespace tessaly
