#include "nativeclock/burn_in_drift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace tessaly::flipclock {
namespace {

struct Screen {
  int width;
  int height;
};

// Monitors in landscape and portrait, ultra-wide and small.
const Screen kScreens[] = {{1920, 1080}, {3840, 2160}, {1366, 768}, {2560, 1080},
                           {3440, 1440}, {1080, 1920}, {800, 600},  {640, 480}};

double distance(DriftOffset a, DriftOffset b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(DriftPath, StaysNearItsPlaceMovesInSmallStepsAndCloses) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    const DriftPath path = driftPath(s.width, s.height);
    ASSERT_GT(path.amplitudeX, 0);
    ASSERT_GT(path.amplitudeY, 0);
    const double reach = std::min(s.width, s.height) * 0.015;
    const std::int64_t start = 29'450'000;  // a minute of 2025
    for (std::int64_t m = start; m < start + path.cycle; ++m) {
      const DriftOffset here = driftOffset(path, m);
      const DriftOffset next = driftOffset(path, m + 1);
      ASSERT_LE(distance(here, {}), reach) << m;
      ASSERT_LE(distance(here, next), 2.0) << m;
      ASSERT_NE(here, next) << m;  // a step every minute: no pixel rests long
    }
    EXPECT_EQ(driftOffset(path, start), driftOffset(path, start + path.cycle));
    // The same path from the size alone, for any minute of the cycle.
    EXPECT_EQ(driftOffset(s.width, s.height, start + 7), driftOffset(path, start + 7));
  }
}

// The share of a cycle during which the pixel `at` (0 .. thickness - 1 across
// a line) is still lit by that line, for the offsets along one axis.
template <typename Axis>
double shareStillLit(const DriftPath& path, Axis axis, int thickness, int at) {
  int lit = 0;
  for (int m = 0; m < path.cycle; ++m) {
    const int shifted = at - axis(driftOffset(path, m));
    if (shifted >= 0 && shifted < thickness) ++lit;
  }
  return static_cast<double>(lit) / path.cycle;
}

TEST(DriftPath, EveryPixelOfTheOutlinesAndMiddleLineSpendsTimeElsewhere) {
  const auto across = [](DriftOffset o) { return o.y; };
  const auto along = [](DriftOffset o) { return o.x; };
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    const DriftPath path = driftPath(s.width, s.height);
    for (const bool seconds : {true, false}) {
      const int card = layoutCards(s.width, s.height, seconds).front().size;
      // The gap across the middle is 12 of the card's 800 units.
      const int gap = std::max(1, static_cast<int>(std::lround(card * 12.0 / 800)));
      for (int row = 0; row < gap; ++row) {
        EXPECT_LT(shareStillLit(path, across, gap, row), 1.0) << "gap row " << row;
      }
    }
    // A one-pixel edge of an outline, horizontal and vertical: on a real
    // monitor it is lit a small part of the night.
    const double bound = std::min(s.width, s.height) >= 600 ? 0.2 : 0.5;
    EXPECT_LE(shareStillLit(path, across, 1, 0), bound);
    EXPECT_LE(shareStillLit(path, along, 1, 0), bound);
  }
}

// The control panel's preview window (152 x 112) among them: a step there
// would be a large part of the picture.
TEST(DriftPath, TooSmallToMoveStaysPut) {
  for (const Screen s :
       {Screen{152, 112}, Screen{100, 60}, Screen{0, 0}, Screen{-5, 400}, Screen{5000, 133}}) {
    const DriftPath path = driftPath(s.width, s.height);
    EXPECT_EQ(path.cycle, 1);
    for (std::int64_t m : {0LL, 1LL, 29'450'123LL, -3LL}) {
      EXPECT_EQ(driftOffset(path, m), DriftOffset{}) << s.width << "x" << s.height;
    }
  }
}

// The page's script runs the same rule; both are checked against this table.
TEST(DriftPath, GivesTheSharedTableOfPositions) {
  std::ifstream file(TESSALY_SOURCE_DIR "/tests/data/drift_path.txt");
  ASSERT_TRUE(file) << "tests/data/drift_path.txt";
  std::string line;
  int rows = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    int width = 0, height = 0;
    std::int64_t minute = 0;
    DriftOffset want;
    ASSERT_TRUE(in >> width >> height >> minute >> want.x >> want.y) << line;
    EXPECT_EQ(driftOffset(width, height, minute), want) << line;
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

TEST(DriftedCards, OffIsTheLayoutOnMovesEveryCardByTheOffset) {
  for (const bool seconds : {true, false}) {
    const std::int64_t minute = 29'450'005;
    EXPECT_EQ(driftedCards(1920, 1080, seconds, false, minute), layoutCards(1920, 1080, seconds));
    const DriftOffset o = driftOffset(1920, 1080, minute);
    ASSERT_NE(o, DriftOffset{});
    std::vector<CardBox> want = layoutCards(1920, 1080, seconds);
    for (CardBox& b : want) b = {b.left + o.x, b.top + o.y, b.size};
    EXPECT_EQ(driftedCards(1920, 1080, seconds, true, minute), want);
  }
}

}  // namespace
}  // namespace tessaly::flipclock
