// The keyboard's walk through a page follows where the controls are drawn.
#include "ui/reading_order.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(ReadingOrder, RowsFromTheTopThenLeftToRight) {
  const struct {
    const char* name;
    std::vector<Rect> boxes;
    std::vector<std::size_t> expected;
  } cases[] = {
      {"nothing", {}, {}},
      // Created in any order, read as laid out.
      {"three rows given bottom up",
       {{10, 120, 50, 26}, {10, 60, 50, 26}, {10, 0, 50, 26}},
       {2, 1, 0}},
      // A caption a pixel below its edit box, on its left, reads first.
      {"caption one pixel lower than its box", {{264, 51, 176, 26}, {128, 52, 128, 26}}, {1, 0}},
      // The slider is taller than the caption yet on its line.
      {"a tall control on the caption's line", {{216, 84, 224, 30}, {128, 88, 80, 22}}, {1, 0}},
      // The next row starts where the first row's leading box ends.
      {"a box just below the row",
       {{300, 26, 50, 26}, {10, 40, 50, 26}, {10, 10, 50, 26}},
       {2, 0, 1}},
      {"same place keeps the given order", {{5, 5, 10, 10}, {5, 5, 10, 10}}, {0, 1}},
      {"zero-height boxes on one line", {{50, 10, 10, 0}, {10, 10, 10, 0}}, {1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readingOrder(c.boxes), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tessaly
