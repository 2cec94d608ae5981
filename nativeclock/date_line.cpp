/*
 * Formats the date line's text and derives its rows from the lower edge of the last card that
 * layoutCards places.
 */
#include "nativeclock/date_line.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "nativeclock/flip_clock_model.h"

namespace tessaly::flipclock {

std::string dateLineText(int month, int day, int weekday) {
  static constexpr const char* kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
  // The double modulo keeps the index in 0..6 even for negatives: -1 gives 6, 7 gives 0.
  return std::to_string(month) + "月" + std::to_string(day) + "日 星期" +
         kWeekdays[((weekday % 7) + 7) % 7];
}

LineBox dateLineBox(int width, int height, bool seconds) {
  const std::vector<CardBox> cards = layoutCards(width, height, seconds);
  if (cards.empty() || height <= 0) return {};
  const CardBox& last = cards.back();
  const double bottom = last.top + last.size;
  const double room = height - bottom;
  // A 300-pixel card with 100 pixels of room gives min(60, 50) = 50, starting 25 below the card;
  // negative room gives 0.
  const double line = std::max(0.0, std::min(last.size / 5.0, room / 2));
  return {static_cast<int>(std::lround(bottom + (room - line) / 2)),
          static_cast<int>(std::lround(line))};
}

}  // namespace tessaly::flipclock
