// The date line's text and its place under the cards; the page is held to
// the same table of places.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "nativeclock/date_line.h"
#include "nativeclock/flip_clock_model.h"

namespace tessaly::flipclock {
namespace {

// Weekdays run from 0 for 星期日 to 6 for 星期六, while months and days start at 1 and are printed
// without padding, so {7, 4, 1} gives "7月4日 星期一".
TEST(DateLine, TextInChinese) {
  const struct {
    int month, day, weekday;
    const char* text;
  } cases[] = {
      {12, 15, 2, "12月15日 星期二"},
      {1, 1, 0, "1月1日 星期日"},
      {2, 29, 6, "2月29日 星期六"},
      {7, 4, 1, "7月4日 星期一"},
  };
  for (const auto& c : cases) EXPECT_EQ(dateLineText(c.month, c.day, c.weekday), c.text);
}

TEST(DateLine, GivesTheSharedTableOfPlaces) {
  std::ifstream file(TESSALY_SOURCE_DIR "/tests/data/date_line.txt");
  ASSERT_TRUE(file) << "tests/data/date_line.txt";
  std::string line;
  bool any = false;
  while (std::getline(file, line)) {
    // Blank lines and lines starting with # carry no row; any other line must give five numbers or
    // the test stops there.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    int width = 0, height = 0, seconds = 0;
    LineBox want;
    ASSERT_TRUE(in >> width >> height >> seconds >> want.top >> want.height) << line;
    // Only a 1 in the third column asks for the layout with seconds.
    EXPECT_EQ(dateLineBox(width, height, seconds == 1), want) << line;
    any = true;
  }
  // Without this, a table holding nothing but comments would pass with no row compared.
  EXPECT_TRUE(any);
}

TEST(DateLine, StaysUnderTheCardsAndInsideTheScreen) {
  for (const auto& [w, h] : {std::pair{1920, 1080},
                             {2560, 1080},
                             {3840, 1080},
                             {1080, 1920},
                             {1200, 1200},
                             {640, 480},
                             {160, 90}}) {
    for (const bool seconds : {true, false}) {
      const LineBox line = dateLineBox(w, h, seconds);
      const CardBox last = layoutCards(w, h, seconds).back();
      EXPECT_GE(line.top, last.top + last.size) << w << "x" << h;
      EXPECT_LE(line.top + line.height, h) << w << "x" << h;
      // The division is whole, so a card of 84 pixels allows a line of at most 84 / 5 + 1 = 17.
      EXPECT_LE(line.height, last.size / 5 + 1) << w << "x" << h;
    }
  }
  // A screen of no size yields an empty line.
  EXPECT_EQ(dateLineBox(0, 0, true).height, 0);
}

}  // namespace
}  // namespace tessaly::flipclock
