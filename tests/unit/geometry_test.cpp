#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "display/geometry.h"

namespace tessaly {
namespace {

struct Position {
  int left;
  int top;
};

const ControlSize kLabel{384, 128}, kButton{136, 104}, kHint{360, 120};

// A rectangle twice as large, about the origin.
Rect doubled(const Rect& r) {
  return Rect{2 * r.left, 2 * r.top, 2 * r.width, 2 * r.height};
}

TEST(Layout, TheLoadingScreenKeepsItsApparentSizeAtEveryScale) {
  // Monitors in their own pixels, as a per-monitor aware window sees them.
  const struct {
    Monitor monitor;
    Position label, button, hint;
    ControlSize labelSize, buttonSize, hintSize;
  } cases[] = {
      {{{0, 0, 1920, 1080}, true, 96}, {768, 476}, {768, 634}, {914, 634}, kLabel, kButton, kHint},
      // 30 and 10 px gaps at 125 % are 37.5 and 12.5: rounded up.
      {{{0, 0, 1920, 1080}, true, 120},
       {720, 460},
       {720, 658},
       {903, 658},
       {480, 160},
       {170, 130},
       {450, 150}},
      {{{0, 0, 3840, 2160}, true, 144},
       {1632, 984},
       {1632, 1221},
       {1851, 1221},
       {576, 192},
       {204, 156},
       {540, 180}},
      {{{0, 0, 3840, 2160}, true, 168},
       {1584, 968},
       {1584, 1245},
       {1840, 1245},
       {672, 224},
       {238, 182},
       {630, 210}},
      {{{0, 0, 3840, 2160}, true, 192},
       {1536, 952},
       {1536, 1268},
       {1828, 1268},
       {768, 256},
       {272, 208},
       {720, 240}},
      // The primary away from the origin: the window sits on it, the controls
      // are placed in the window's own coordinates.
      {{{-2560, -300, 2560, 1440}, true, 144},
       {992, 624},
       {992, 861},
       {1211, 861},
       {576, 192},
       {204, 156},
       {540, 180}},
  };
  for (const auto& c : cases) {
    const int dpi = c.monitor.dpi;
    const LoadingLayout l = layoutClock(c.monitor, kLabel, kButton, kHint);
    EXPECT_EQ(l.window, c.monitor.rect) << dpi;
    EXPECT_EQ(l.loadingLabel,
              (Rect{c.label.left, c.label.top, c.labelSize.width, c.labelSize.height}))
        << dpi;
    EXPECT_EQ(l.closeButton,
              (Rect{c.button.left, c.button.top, c.buttonSize.width, c.buttonSize.height}))
        << dpi;
    EXPECT_EQ(l.hintLabel, (Rect{c.hint.left, c.hint.top, c.hintSize.width, c.hintSize.height}))
        << dpi;
    // Nothing of the loading screen hangs off the screen.
    EXPECT_LE(l.hintLabel.left + l.hintLabel.width, l.window.width) << dpi;
    EXPECT_LE(l.closeButton.top + l.closeButton.height, l.window.height) << dpi;
  }
  // A 4K monitor at 200 % shows exactly what a 1080p one shows at 100 %.
  const LoadingLayout at100 = layoutClock({{0, 0, 1920, 1080}, true, 96}, kLabel, kButton, kHint);
  const LoadingLayout at200 = layoutClock({{0, 0, 3840, 2160}, true, 192}, kLabel, kButton, kHint);
  EXPECT_EQ(at200.window, doubled(at100.window));
  EXPECT_EQ(at200.loadingLabel, doubled(at100.loadingLabel));
  EXPECT_EQ(at200.closeButton, doubled(at100.closeButton));
  EXPECT_EQ(at200.hintLabel, doubled(at100.hintLabel));
}

TEST(Layout, ClockWindowCoversThePrimaryWhateverTheListOrder) {
  const struct {
    const char* what;
    std::vector<Monitor> monitors;
    std::size_t primary;
  } cases[] = {
      // A laptop whose external screen is the primary: the built-in panel is
      // listed first, left of the primary, at its own scale.
      {"device 0 is the laptop panel",
       {{{-2880, 0, 2880, 1800}, false, 192}, {{0, 0, 1920, 1080}, true, 96}},
       1},
      {"three side by side, primary first",
       {{{0, 0, 1920, 1080}, true, 96},
        {{1920, 0, 1280, 1024}, false, 96},
        {{3200, 0, 1024, 768}, false, 96}},
       0},
      {"three side by side, primary last",
       {{{1920, 0, 1280, 1024}, false, 96},
        {{3200, 0, 1024, 768}, false, 96},
        {{0, 0, 1920, 1080}, true, 96}},
       2},
      {"a mixed desk: 100 % beside 150 %",
       {{{-3840, 0, 3840, 2160}, false, 144}, {{0, 0, 1920, 1080}, true, 96}},
       1},
      {"a mixed desk: 150 % primary beside 100 %",
       {{{2560, 0, 1920, 1080}, false, 96}, {{0, 0, 2560, 1440}, true, 144}},
       1},
      // Nothing flagged: the primary is the monitor at the origin.
      {"no flag", {{{1920, 0, 1920, 1080}, false, 96}, {{0, 0, 1920, 1080}, false, 96}}, 1},
      {"no flag, none at the origin",
       {{{1920, 0, 1920, 1080}, false, 96}, {{-1920, 0, 1920, 1080}, false, 96}},
       0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(primaryIndex(c.monitors), c.primary) << c.what;
    const Monitor& primary = c.monitors[c.primary];
    const LoadingLayout l = layoutClock(primary, kLabel, kButton, kHint);
    // The exact rectangle: nothing of the other monitors enters its size.
    EXPECT_EQ(l.window, primary.rect) << c.what;
    // The controls at the primary's own scale.
    EXPECT_EQ(l.loadingLabel.width, scaledForDpi(kLabel.width, primary.dpi)) << c.what;
    // Every other monitor gets a backdrop on its own rectangle, in list order.
    std::vector<Rect> others;
    for (std::size_t i = 0; i < c.monitors.size(); ++i) {
      if (i != c.primary) others.push_back(c.monitors[i].rect);
    }
    EXPECT_EQ(nonPrimaryRects(c.monitors), others) << c.what;
  }
  EXPECT_EQ(primaryIndex({}), 0u);
  EXPECT_EQ(nonPrimaryRects({}), std::vector<Rect>{});
}

TEST(Layout, ScalingForTheDpi) {
  const struct {
    int length, dpi, scaled;
  } cases[] = {
      {384, 96, 384},  {384, 120, 480}, {30, 120, 38}, {10, 168, 18},
      {136, 144, 204}, {7, 0, 7},       {7, -96, 7},  // nothing measured: as drawn
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scaledForDpi(c.length, c.dpi), c.scaled) << c.length << " at " << c.dpi;
  }
}

TEST(Layout, ALabelWiderThanItsWindowAndNothingMeasured) {
  // A label wider than its window gets a negative left edge, truncated toward zero.
  EXPECT_EQ(centred(383, 100, {384, 128}).left, 0);  // -0.5 truncates to 0
  EXPECT_EQ(centred(100, 100, {384, 128}), (Rect{-142, -14, 384, 128}));
  // Nothing measured: the window has no size, not a crash.
  EXPECT_EQ(layoutClock(Monitor{}, kLabel, kButton, kHint).window, (Rect{0, 0, 0, 0}));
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
