// The night window and the brightness it gives; the page is held to the same
// table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "nativeclock/night_dimming.h"

namespace tessaly::flipclock {
namespace {

// Each line of the table holds start, end and minute, then 1 for night; a line that does not parse
// stops the test.
TEST(NightWindow, GivesTheSharedTable) {
  std::ifstream file(TESSALY_SOURCE_DIR "/tests/data/night_window.txt");
  ASSERT_TRUE(file) << "tests/data/night_window.txt";
  std::string line;
  bool any = false;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    int start = 0, end = 0, minute = 0, night = 0;
    ASSERT_TRUE(in >> start >> end >> minute >> night) << line;
    EXPECT_EQ(inNightWindow(minute, start, end), night == 1) << line;
    any = true;
  }
  // A table with nothing but comments and blank lines would otherwise pass without checking
  // anything.
  EXPECT_TRUE(any);
}

// The start minute belongs to the night and the end minute to the day. A window from 1320 to 420
// runs over midnight, so minute 0 is inside; equal times make an empty window. The night level
// replaces the day's 90 even when it is higher.
TEST(NightWindow, BrightnessIsTheNightLevelOnlyInsideTheWindowWithDimmingOn) {
  const struct {
    const char* name;
    NightDimming night;
    int minute;
    int brightness;
  } cases[] = {
      {"off, at night", {false, 1320, 420, 30}, 0, 90},
      {"on, at night", {true, 1320, 420, 30}, 0, 30},
      {"on, the first night minute", {true, 1320, 420, 30}, 1320, 30},
      {"on, the first day minute", {true, 1320, 420, 30}, 420, 90},
      {"on, by day", {true, 1320, 420, 30}, 720, 90},
      {"on, equal times", {true, 600, 600, 30}, 600, 90},
      {"a night level above the day's", {true, 0, 1439, 100}, 5, 100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(brightnessAt(90, c.night, c.minute), c.brightness) << c.name;
}

}  // namespace
}  // namespace tessaly::flipclock
