#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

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

struct Position {
  int left;
  int top;
};

TEST(Layout, TheLoadingScreenFitsTheScreenAtEveryScale) {
  // A 1920 x 1080 display mode, and the scale as a process that declares no
  // DPI awareness measures it.
  const ControlSize label{384, 128}, button{136, 104}, hint{360, 120};
  const struct {
    ScaleMeasures m;
    Rect window;
    Position label, button, hint;
  } cases[] = {
      {{1920, 1920, 96}, {0, 0, 1920, 1080}, {768, 476}, {768, 634}, {914, 634}},
      {{1920, 1920, 120}, {0, 0, 1536, 864}, {576, 368}, {576, 526}, {722, 526}},
      {{1920, 1280, 96}, {0, 0, 1280, 720}, {448, 296}, {448, 454}, {594, 454}},
      {{1920, 1920, 144}, {0, 0, 1280, 720}, {448, 296}, {448, 454}, {594, 454}},
      {{1920, 1920, 168}, {0, 0, 1097, 617}, {356, 244}, {356, 402}, {502, 402}},
      {{1920, 1920, 192}, {0, 0, 960, 540}, {288, 206}, {288, 364}, {434, 364}},
  };
  for (const auto& c : cases) {
    const double factor = scaleFactorOf(c.m);
    const LoadingLayout l = layoutClock(1920, 1080, factor, label, button, hint);
    EXPECT_EQ(l.window, c.window) << factor;
    EXPECT_EQ(l.loadingLabel, (Rect{c.label.left, c.label.top, 384, 128})) << factor;
    EXPECT_EQ(l.closeButton, (Rect{c.button.left, c.button.top, 136, 104})) << factor;
    EXPECT_EQ(l.hintLabel, (Rect{c.hint.left, c.hint.top, 360, 120})) << factor;
    // Nothing of the loading screen hangs off the screen.
    EXPECT_LE(l.hintLabel.left + l.hintLabel.width, l.window.width) << factor;
    EXPECT_LE(l.closeButton.top + l.closeButton.height, l.window.height) << factor;
    EXPECT_EQ(layoutBackdrop(1920, 1080, factor), l.window) << factor;
  }
}

TEST(Layout, ALabelWiderThanItsWindowAndNothingMeasured) {
  // A label wider than its window gets a negative left edge, truncated toward zero.
  EXPECT_EQ(centred(383, 100, {384, 128}).left, 0);  // -0.5 truncates to 0
  EXPECT_EQ(centred(100, 100, {384, 128}), (Rect{-142, -14, 384, 128}));
  // Nothing measured: the window has no size, not a crash.
  EXPECT_EQ(layoutBackdrop(0, 0, 1.0), (Rect{0, 0, 0, 0}));
}

// The area two rectangles share.
long long overlap(const Rect& a, const Rect& b) {
  const long long w = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const long long h = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

TEST(Layout, ABackdropOnEachNonPrimaryMonitor) {
  const Rect primary{0, 0, 1920, 1080};
  const struct {
    const char* what;
    std::vector<Rect> others;  // the non-primary monitors, in enumeration order
  } cases[] = {
      {"beside, right", {{1920, 0, 1920, 1080}}},
      {"beside, left", {{-1920, 0, 1920, 1080}}},
      // A laptop under its external screen, the common docked desk.
      {"stacked, below", {{0, 1080, 1920, 1080}}},
      {"stacked, above", {{0, -1080, 1920, 1080}}},
      {"left and above", {{-1920, -200, 1920, 1080}}},
      {"an L of three", {{1920, 0, 1920, 1080}, {1920, 1080, 1920, 1080}}},
      {"different sizes, bottoms aligned", {{-1280, 56, 1280, 1024}, {1920, 312, 1024, 768}}},
      {"portrait above and to the left", {{-1080, -840, 1080, 1920}}},
      {"two beside the primary", {{1920, 0, 1280, 1024}, {3200, 0, 1024, 768}}},
  };
  for (const auto& c : cases) {
    const std::vector<Rect> placements = backdropPlacements(c.others);
    ASSERT_EQ(placements.size(), c.others.size()) << c.what;
    std::vector<Rect> all{primary};
    all.insert(all.end(), c.others.begin(), c.others.end());
    for (std::size_t i = 0; i < placements.size(); ++i) {
      // The whole monitor: the maximise then keeps the window where it is.
      EXPECT_EQ(placements[i], c.others[i]) << c.what << ", monitor " << i;
      // No other monitor, the primary included, shares as much of it.
      for (const Rect& other : all) {
        if (other == c.others[i]) continue;
        EXPECT_LT(overlap(placements[i], other), overlap(placements[i], c.others[i]))
            << c.what << ", monitor " << i;
      }
    }
  }
  // One monitor: one backdrop of no size, maximised later on the primary.
  EXPECT_EQ(backdropPlacements({}), std::vector<Rect>{Rect{}});
}

}  // namespace
}  // namespace tessaly
