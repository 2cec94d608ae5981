// The date line under the cards: its text, in Chinese, and its place. The
// clock page lays it out with the same rule in its style sheet
// (assets/clock/clock.html); tests/data/date_line.txt holds places both must
// give.
#pragma once

#include <string>

namespace tessaly::flipclock {

// "12月15日 星期二": month 1..12, day 1..31, weekday 0 (Sunday) .. 6.
std::string dateLineText(int month, int day, int weekday);

// The line's rows in the window, before the drift.
struct LineBox {
  int top = 0;
  int height = 0;
  bool operator==(const LineBox&) const = default;
};

// A fifth of a card's height, but at most half the room between the cards'
// lower edge and the screen's, and centred in that room: on an ultra-wide or a
// portrait screen, where the cards leave little room below, the line shrinks
// rather than leave the screen. No room gives a line of no height.
LineBox dateLineBox(int width, int height, bool seconds);

}  // namespace tessaly::flipclock
