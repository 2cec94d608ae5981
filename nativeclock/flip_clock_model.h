// The native flip clock as plain arithmetic: what each card shows at a time of
// day, when a card flips, how far a flip has come, and where the cards sit in
// a window. It draws exactly what the clock page draws, so that a machine
// without a web view runtime sees the same clock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::flipclock {

// A card's picture: the number and the AM/PM label ("", "AM" or "PM").
struct CardValue {
  std::string text;
  std::string label;
  bool operator==(const CardValue&) const = default;
};

// The page's split of an hour card value, as a desk clock reads: 0..11 are
// "AM" and 12..23 "PM", shown as 12, 1, ..., 11 (midnight 12 AM, noon 12 PM);
// anything else has no label. Without the label the value stays as it is.
// `leadingZero` writes a labelled hour with two digits (09 AM, 12 PM).
CardValue splitHour(std::string_view value, bool ampm, bool leadingZero = false);

struct ClockValues {
  CardValue hour;
  CardValue minute;
  CardValue second;
  bool operator==(const ClockValues&) const = default;
};

// The cards at a time of day: the hour without a leading zero, minutes and
// seconds with two digits; in twelve-hour mode the hour card carries the label,
// and `leadingZero` gives its hour two digits too (twenty-four-hour display is
// unchanged by it).
ClockValues valuesAt(int hour, int minute, int second, bool twelveHour, bool leadingZero = false);

// The brightness the clock row is drawn with: the settings' brightness plus 30,
// over 100. A negative factor is invalid in the page's filter, which then
// leaves the colours as they are.
double brightnessFactor(int brightness);

inline constexpr double kFlipMs = 600;

// The flip's angle in degrees, from -90 at 0 ms to 90 at 600 ms: quadratic
// ease in up to 300 ms, ease out after.
double flipAngle(double elapsedMs);

// What a card shows `elapsedMs` into its flip. Until 300 ms the old upper half
// folds down over the new upper half (oldUpper from 1 to 0); then the new lower
// half unfolds over the old lower half (newLower from 0 to 1). A squeeze is the
// vertical scale of that half towards the middle line.
struct FlipFrame {
  enum class Phase { kFolding, kUnfolding, kDone };
  Phase phase = Phase::kDone;
  double oldUpper = 0;  // folding only
  double newLower = 1;  // 0 while folding, growing while unfolding, 1 when done
  bool operator==(const FlipFrame&) const = default;
};
FlipFrame flipFrameAt(double elapsedMs);

// The frames a flip is drawn in on a card of `size` pixels: evenly spread
// over its 600 ms, the last just past the end (the first frame that shows the
// flip done), so that no timer runs on after it. About 27 a second (a half
// moves for only 300 ms; more frames look no smoother and cost as much again),
// fewer on a card so small that its edge would travel less than two pixels a
// frame.
int flipFrameCount(int size);
// The time into a flip, in ms, at which the frame after `elapsedMs` falls due.
double nextFrameMs(double elapsedMs, int size);

// Pixel rows [top, bottom) of a card.
struct RowSpan {
  int top = 0;
  int bottom = 0;
  bool empty() const { return bottom <= top; }
  bool operator==(const RowSpan&) const = default;
};

// The rows of a card of `size` pixels whose picture differs between two
// frames of one flip: only the moving half's extent, with a pixel of margin
// for its soft edge.
RowSpan rowsChanged(const FlipFrame& before, const FlipFrame& after, int size);

// One card: the value it shows and the flip that runs, if any. A change that
// arrives while a flip runs waits until the flip has ended.
class FlipCard {
 public:
  explicit FlipCard(CardValue shown) : shown_(std::move(shown)) {}

  // Starts a flip towards `target` at `nowMs` when the card is not flipping
  // and shows something else; returns whether it did.
  bool update(const CardValue& target, double nowMs);
  // The frame at `nowMs`; ends the flip once it is past its 600 ms.
  FlipFrame advance(double nowMs);

  bool flipping() const { return next_.has_value(); }
  // Before and during a flip the old value; after it the new one.
  const CardValue& shown() const { return shown_; }
  const CardValue& next() const { return next_ ? *next_ : shown_; }

 private:
  CardValue shown_;
  std::optional<CardValue> next_;
  double startMs_ = 0;
};

// A card's square in the window, in pixels.
struct CardBox {
  int left = 0;
  int top = 0;
  int size = 0;
  bool operator==(const CardBox&) const = default;
};

// The page's cards. On a screen wider than tall a row: square cards of 30 % of
// the width with seconds (47.5 % without) but at most 85 % of the height,
// spread evenly across the width, their centres at 53.8 % of the height. On a
// screen at least as tall as wide a column, hours above minutes above seconds,
// centred both ways. Sizes are rounded to an even number of pixels so that the
// middle line falls between two rows.
std::vector<CardBox> layoutCards(int width, int height, bool seconds);

}  // namespace tessaly::flipclock
