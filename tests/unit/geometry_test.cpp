#include <gtest/gtest.h>

#include "display/geometry.h"

namespace tessaly {
namespace {

TEST(ScalePercent, DecidesFromTheTwoMeasures) {
  const struct {
    ScaleMeasures m;
    int percent;
    double factor;
  } cases[] = {
      {{1920, 1280, 96}, 150, 1.5},   // the system scales this process: width ratio
      {{1920, 1920, 144}, 150, 1.5},  // the process sees the real DPI
      {{1920, 1920, 96}, 100, 1.0},
      {{2400, 1920, 144}, 0, 1.25},  // 125 against 150: undecided, width ratio used
      {{3840, 2195, 168}, 0, 1.74},  // 174.94 truncates to 174, against 175
      {{3840, 2195, 96}, 174, 1.74},
      {{0, 0, 0}, 0, 1.0},  // nothing measured
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scalePercentOf(c.m), c.percent) << c.m.desktopHorzRes << "/" << c.m.horzRes;
    EXPECT_DOUBLE_EQ(scaleFactorOf(c.m), c.factor) << c.m.desktopHorzRes << "/" << c.m.horzRes;
  }
}

TEST(Layout, ClockWindowAndLoadingScreen) {
  const ControlSize label{384, 128}, button{136, 104}, hint{360, 120};
  const LoadingLayout at150 = layoutClock(1920, 1080, 1.5, label, button, hint);
  EXPECT_EQ(at150.window, (Rect{0, 0, 1280, 1080}));
  EXPECT_EQ(at150.loadingLabel, (Rect{448, 476, 384, 128}));
  EXPECT_EQ(at150.closeButton, (Rect{448, 634, 136, 104}));
  EXPECT_EQ(at150.hintLabel, (Rect{594, 634, 360, 120}));

  const LoadingLayout at100 = layoutClock(1920, 1080, 1.0, label, button, hint);
  EXPECT_EQ(at100.window, (Rect{0, 0, 1920, 1080}));

  // A label wider than its window gets a negative left edge, truncated toward zero.
  EXPECT_EQ(centred(383, 100, {384, 128}).left, 0);  // -0.5 truncates to 0
  EXPECT_EQ(centred(100, 100, {384, 128}), (Rect{-142, -14, 384, 128}));
  // Nothing measured: the window has no size, not a crash.
  EXPECT_EQ(layoutBackdrop(0, 0, 1.0), (Rect{0, 0, 0, 0}));
}

}  // namespace
}  // namespace tessaly
