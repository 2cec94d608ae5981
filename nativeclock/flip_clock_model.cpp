#include "nativeclock/flip_clock_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace tessaly::flipclock {

namespace {

std::string twoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() >= 2 ? text : "0" + text;
}

// parseInt of the page: leading white space, an optional sign, then digits.
std::optional<int> leadingInteger(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  int value = 0;
  const char* begin = text.data();
  if (!text.empty() && text.front() == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  if (error != std::errc() || end == begin) return std::nullopt;
  return value;
}

}  // namespace

CardValue splitHour(std::string_view value, bool ampm, bool leadingZero) {
  if (!ampm) return {std::string(value), ""};
  const std::optional<int> n = leadingInteger(value);
  if (!n || *n < 0 || *n >= 24) return {std::string(value), ""};
  const int shown = *n % 12 == 0 ? 12 : *n % 12;
  return {leadingZero ? twoDigits(shown) : std::to_string(shown), *n < 12 ? "AM" : "PM"};
}

ClockValues valuesAt(int hour, int minute, int second, bool twelveHour, bool leadingZero) {
  return {splitHour(std::to_string(hour), twelveHour, leadingZero),
          {twoDigits(minute), ""},
          {twoDigits(second), ""}};
}

double brightnessFactor(int brightness) {
  const double factor = (static_cast<double>(brightness) + 30) / 100;
  // The browser drops a negative brightness filter: the row keeps its colours.
  return factor < 0 ? 1 : factor;
}

double flipAngle(double elapsedMs) {
  if (elapsedMs < kFlipMs / 2) {
    const double u = elapsedMs / (kFlipMs / 2);
    return -90 + 90 * u * u;
  }
  const double u = (elapsedMs - kFlipMs / 2) / (kFlipMs / 2);
  return 90 * (2 * u - u * u);
}

FlipFrame flipFrameAt(double elapsedMs) {
  if (elapsedMs > kFlipMs) return {};
  const double s = std::sin(flipAngle(std::max(elapsedMs, 0.0)) * std::numbers::pi / 180);
  if (elapsedMs < kFlipMs / 2) return {FlipFrame::Phase::kFolding, -s, 0};
  return {FlipFrame::Phase::kUnfolding, 0, s};
}

int flipFrameCount(int size) {
  // Each half travels size / 2 pixels in its 300 ms.
  const int perHalf = std::clamp(size / 4, 1, 8);
  return 2 * perHalf;
}

double nextFrameMs(double elapsedMs, int size) {
  const int frames = flipFrameCount(size);
  const double step = kFlipMs / frames;
  const int done = static_cast<int>(std::floor(std::max(elapsedMs, 0.0) / step + 1e-9));
  if (done + 1 >= frames) return kFlipMs + 1;
  return (done + 1) * step;
}

RowSpan rowsChanged(const FlipFrame& before, const FlipFrame& after, int size) {
  const int half = size / 2;
  double upper = -1, lower = -1;  // the largest extent of a moving half, or none
  for (const FlipFrame* f : {&before, &after}) {
    if (f->phase == FlipFrame::Phase::kFolding) {
      upper = std::max(upper, f->oldUpper);
    } else {
      lower = std::max(lower, f->newLower);
    }
  }
  // From a folding frame to an unfolding one the old upper half has gone and
  // the new lower half has appeared, so both extents count.
  RowSpan rows{half, half};
  if (upper >= 0) rows.top = half - static_cast<int>(std::ceil(upper * half)) - 1;
  if (lower >= 0) rows.bottom = half + static_cast<int>(std::ceil(lower * half)) + 1;
  rows.top = std::clamp(rows.top, 0, size);
  rows.bottom = std::clamp(rows.bottom, 0, size);
  return rows;
}

bool FlipCard::update(const CardValue& target, double nowMs) {
  if (next_ || target == shown_) return false;
  next_ = target;
  startMs_ = nowMs;
  return true;
}

FlipFrame FlipCard::advance(double nowMs) {
  if (!next_) return {};
  const FlipFrame frame = flipFrameAt(nowMs - startMs_);
  if (frame.phase == FlipFrame::Phase::kDone) {
    shown_ = std::move(*next_);
    next_.reset();
  }
  return frame;
}

namespace {
// The page's portrait column: cards of 90 % of the width at most, and of
// 45 % (two cards) or 30 % (three) of the height, 2 % of the height apart.
std::vector<CardBox> stackCards(int width, int height, int count) {
  const double card = std::min(width * 0.9, height * (count == 3 ? 0.30 : 0.45));
  const double gap = height * 0.02;
  const double column = count * card + (count - 1) * gap;
  const int size = 2 * static_cast<int>(std::lround(card / 2));
  const int left = static_cast<int>(std::lround((width - size) / 2.0));
  std::vector<CardBox> boxes;
  for (int i = 0; i < count; ++i) {
    const double top = (height - column) / 2 + i * (card + gap) + (card - size) / 2;
    boxes.push_back({left, static_cast<int>(std::lround(top)), size});
  }
  return boxes;
}
}  // namespace

std::vector<CardBox> layoutCards(int width, int height, bool seconds) {
  const int count = seconds ? 3 : 2;
  if (height >= width) return stackCards(width, height, count);
  // Capped by 85 % of the height, which only an ultra-wide screen reaches.
  const double card = std::min(width * (seconds ? 0.30 : 0.475), height * 0.85);
  const double gap = (width - count * card) / (count + 1);
  const int size = 2 * static_cast<int>(std::lround(card / 2));
  const int top = static_cast<int>(std::lround(height * 0.538 - size / 2.0));
  std::vector<CardBox> boxes;
  for (int i = 0; i < count; ++i) {
    const double left = gap + i * (card + gap) + (card - size) / 2;
    boxes.push_back({static_cast<int>(std::lround(left)), top, size});
  }
  return boxes;
}

}  // namespace tessaly::flipclock
