#include <gtest/gtest.h>

#include <string>

#include "nativeclock/flip_clock_model.h"

namespace tessaly::flipclock {
namespace {

using Phase = FlipFrame::Phase;

TEST(FlipClockValues, HourCardInBothModes) {
  const struct {
    int h, m, s;
    bool twelve;
    ClockValues values;
  } cases[] = {
      // A desk clock's reading: 0..11 are AM, 12..23 PM, shown as 12, 1, ..., 11.
      {0, 0, 7, true, {{"12", "AM"}, {"00", ""}, {"07", ""}}},
      {0, 30, 0, true, {{"12", "AM"}, {"30", ""}, {"00", ""}}},
      {1, 0, 0, true, {{"1", "AM"}, {"00", ""}, {"00", ""}}},
      {11, 59, 0, true, {{"11", "AM"}, {"59", ""}, {"00", ""}}},
      {12, 0, 0, true, {{"12", "PM"}, {"00", ""}, {"00", ""}}},
      {12, 30, 0, true, {{"12", "PM"}, {"30", ""}, {"00", ""}}},
      {13, 0, 0, true, {{"1", "PM"}, {"00", ""}, {"00", ""}}},
      {23, 59, 59, true, {{"11", "PM"}, {"59", ""}, {"59", ""}}},
      // Twenty-four hours: the hour of the day, no label, no leading zero.
      {13, 5, 0, false, {{"13", ""}, {"05", ""}, {"00", ""}}},
      {0, 0, 0, false, {{"0", ""}, {"00", ""}, {"00", ""}}},
      {9, 30, 45, false, {{"9", ""}, {"30", ""}, {"45", ""}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(valuesAt(c.h, c.m, c.s, c.twelve), c.values)
        << c.h << ":" << c.m << ":" << c.s << (c.twelve ? " 12h" : " 24h");
  }
}

// 前导零 gives the twelve-hour hour two digits; twenty-four-hour display
// reads as it always did, with or without it.
TEST(FlipClockValues, LeadingZero) {
  const struct {
    int h, m;
    const char* twelve;  // hour card with the zero, twelve-hour
    const char* label;
    const char* twentyFour;  // hour card, twenty-four-hour, either way
  } cases[] = {
      {0, 30, "12", "AM", "0"},   {9, 5, "09", "AM", "9"},   {12, 0, "12", "PM", "12"},
      {23, 59, "11", "PM", "23"}, {13, 0, "01", "PM", "13"},
  };
  for (const auto& c : cases) {
    const ClockValues twelve = valuesAt(c.h, c.m, 0, true, true);
    EXPECT_EQ(twelve.hour, (CardValue{c.twelve, c.label})) << c.h << ":" << c.m;
    EXPECT_EQ(twelve.minute, valuesAt(c.h, c.m, 0, true).minute) << c.h << ":" << c.m;
    for (const bool zero : {false, true}) {
      EXPECT_EQ(valuesAt(c.h, c.m, 0, false, zero).hour, (CardValue{c.twentyFour, ""}))
          << c.h << ":" << c.m << " zero " << zero;
    }
  }
  // A value that is no hour of the day (a countdown's "ok") is left alone.
  EXPECT_EQ(splitHour("ok", true, true), (CardValue{"ok", ""}));
  EXPECT_EQ(splitHour("7", false, true), (CardValue{"7", ""}));
}

TEST(FlipClockValues, SplitOfValuesThatAreNoHour) {
  EXPECT_EQ(splitHour("24", true), (CardValue{"24", ""}));
  EXPECT_EQ(splitHour("ok", true), (CardValue{"ok", ""}));
  EXPECT_EQ(splitHour("-1", true), (CardValue{"-1", ""}));
  EXPECT_EQ(splitHour("09", true), (CardValue{"9", "AM"}));
  EXPECT_EQ(splitHour("ok", false), (CardValue{"ok", ""}));
}

TEST(FlipClockValues, BrightnessAsThePatchedPageEvaluatesIt) {
  EXPECT_DOUBLE_EQ(brightnessFactor(90), 1.2);
  EXPECT_DOUBLE_EQ(brightnessFactor(150), 1.8);
  EXPECT_DOUBLE_EQ(brightnessFactor(0), 0.3);
  EXPECT_DOUBLE_EQ(brightnessFactor(-30), 0);
  EXPECT_DOUBLE_EQ(brightnessFactor(-31), 1);
}

TEST(FlipTiming, FramesThroughTheFlip) {
  const double quarter = 0.9238795325112867;  // sin 67.5 degrees
  const struct {
    double t;
    FlipFrame frame;
  } cases[] = {
      {0, {Phase::kFolding, 1, 0}},          // the old upper half still whole
      {150, {Phase::kFolding, quarter, 0}},  // ease in: only a little folded yet
      {300, {Phase::kUnfolding, 0, 0}},      // upper half gone, lower not yet there
      {450, {Phase::kUnfolding, 0, quarter}},
      {600, {Phase::kUnfolding, 0, 1}},  // the last frame still belongs to the flip
      {600.5, {Phase::kDone, 0, 1}},
  };
  for (const auto& c : cases) {
    const FlipFrame f = flipFrameAt(c.t);
    EXPECT_EQ(f.phase, c.frame.phase) << c.t;
    EXPECT_NEAR(f.oldUpper, c.frame.oldUpper, 1e-9) << c.t;
    EXPECT_NEAR(f.newLower, c.frame.newLower, 1e-9) << c.t;
  }
  EXPECT_DOUBLE_EQ(flipAngle(0), -90);
  EXPECT_DOUBLE_EQ(flipAngle(150), -67.5);
  EXPECT_DOUBLE_EQ(flipAngle(450), 67.5);
  EXPECT_DOUBLE_EQ(flipAngle(600), 90);
}

TEST(FlipTiming, CardFlipsOnChangeAndHoldsChangesDuringAFlip) {
  FlipCard card({"05", ""});
  EXPECT_FALSE(card.update({"05", ""}, 0));  // same value: nothing moves
  EXPECT_EQ(card.advance(10).phase, Phase::kDone);

  EXPECT_TRUE(card.update({"06", ""}, 1000));
  EXPECT_EQ(card.advance(1150).phase, Phase::kFolding);
  EXPECT_EQ(card.shown(), (CardValue{"05", ""}));
  EXPECT_FALSE(card.update({"07", ""}, 1300));  // waits for the flip to end
  EXPECT_EQ(card.next(), (CardValue{"06", ""}));
  EXPECT_EQ(card.advance(1600).phase, Phase::kUnfolding);
  EXPECT_TRUE(card.flipping());
  EXPECT_EQ(card.advance(1601).phase, Phase::kDone);
  EXPECT_FALSE(card.flipping());
  EXPECT_EQ(card.shown(), (CardValue{"06", ""}));
  // The next tick catches up with the value that waited.
  EXPECT_TRUE(card.update({"07", ""}, 2000));
  // A label change alone flips too, as the page's hour card does.
  FlipCard hour({"12", "AM"});
  EXPECT_TRUE(hour.update({"12", ""}, 0));
}

TEST(FlipTiming, FramesFittedToTheFlip) {
  // A full-size card: sixteen frames 37.5 ms apart, the last just past the
  // end of the flip, so that it shows the flip done and the timer stops there.
  EXPECT_EQ(flipFrameCount(576), 16);
  const struct {
    double elapsed;
    double next;
  } cases[] = {
      {0, 37.5},          {1, 37.5},
      {37.4, 37.5},       {37.5, 75},  // due times count from the start
      {100, 112.5},                    // a late frame does not push the next
      {562, 562.5},       {562.5, kFlipMs + 1},
      {599, kFlipMs + 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(nextFrameMs(c.elapsed, 576), c.next, 1e-9) << c.elapsed;
  // The frame at kFlipMs + 1 ends the flip.
  EXPECT_EQ(flipFrameAt(nextFrameMs(599, 576)).phase, Phase::kDone);
  // A tiny card's edge travels a few pixels: fewer frames, never none.
  EXPECT_EQ(flipFrameCount(16), 8);
  EXPECT_EQ(flipFrameCount(2), 2);
  EXPECT_EQ(flipFrameCount(0), 2);
  EXPECT_NEAR(nextFrameMs(0, 0), 300, 1e-9);
  EXPECT_NEAR(nextFrameMs(300, 0), kFlipMs + 1, 1e-9);
}

TEST(FlipTiming, RowsThatChangeBetweenFrames) {
  const FlipFrame start = flipFrameAt(0), folding = flipFrameAt(150), unfolding = flipFrameAt(450);
  const FlipFrame middle = flipFrameAt(300), done = flipFrameAt(601);
  const struct {
    FlipFrame before, after;
    RowSpan rows;
  } cases[] = {
      {start, folding, {0, 100}},      // the whole upper half moves at first
      {folding, middle, {6, 101}},     // 0.924 of 100 rows: from row 100 - 93 - 1
      {folding, unfolding, {6, 194}},  // across the middle line both halves change
      {middle, unfolding, {100, 194}}, {unfolding, done, {100, 200}},  // the final lower half
  };
  for (const auto& c : cases) EXPECT_EQ(rowsChanged(c.before, c.after, 200), c.rows);
}

TEST(FlipLayout, CardsForAWindow) {
  const struct {
    int width, height;
    bool seconds;
    std::vector<CardBox> boxes;
  } cases[] = {
      {1920, 1080, true, {{48, 293, 576}, {672, 293, 576}, {1296, 293, 576}}},
      {1920, 1080, false, {{32, 125, 912}, {976, 125, 912}}},
      {1280, 720, true, {{32, 195, 384}, {448, 195, 384}, {864, 195, 384}}},
      {1280, 720, false, {{21, 83, 608}, {651, 83, 608}}},
      // An odd card width is rounded to an even size, centred in its place.
      {1010, 600, true, {{25, 171, 304}, {353, 171, 304}, {681, 171, 304}}},
      // 16:10: the width share still decides.
      {1920, 1200, false, {{32, 190, 912}, {976, 190, 912}}},
      // 21:9: three cards of 30 % fit; two are capped at 85 % of the height.
      {3440, 1440, true, {{86, 259, 1032}, {1204, 259, 1032}, {2322, 259, 1032}}},
      {3440, 1440, false, {{331, 163, 1224}, {1885, 163, 1224}}},
      // 32:9: capped in both modes, the row still spread evenly.
      {5120, 1440, true, {{362, 163, 1224}, {1948, 163, 1224}, {3534, 163, 1224}}},
      {5120, 1440, false, {{891, 163, 1224}, {3005, 163, 1224}}},
      // Portrait: a centred column, hours on top.
      {1080, 1920, true, {{252, 58, 576}, {252, 672, 576}, {252, 1286, 576}}},
      {1080, 1920, false, {{108, 77, 864}, {108, 979, 864}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layoutCards(c.width, c.height, c.seconds), c.boxes)
        << c.width << "x" << c.height << (c.seconds ? " with seconds" : "");
  }
}

TEST(FlipLayout, EveryCardStaysInsideItsScreen) {
  const struct {
    int width, height;
  } screens[] = {{1920, 1080}, {1920, 1200}, {1024, 768},  {1280, 1024},
                 {2560, 1080}, {3440, 1440}, {3840, 1080}, {5120, 1440},
                 {1080, 1920}, {768, 1366},  {1200, 1920}, {1000, 1000}};
  for (const auto& screen : screens) {
    for (const bool seconds : {false, true}) {
      const std::vector<CardBox> boxes = layoutCards(screen.width, screen.height, seconds);
      const int margin = screen.height / 50;  // 2 % of the height at least, above and below
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        const CardBox& b = boxes[i];
        const std::string what = std::to_string(screen.width) + "x" +
                                 std::to_string(screen.height) + (seconds ? " hms " : " hm ") +
                                 std::to_string(i);
        EXPECT_GE(b.left, 0) << what;
        EXPECT_LE(b.left + b.size, screen.width) << what;
        EXPECT_GE(b.top, margin) << what;
        EXPECT_LE(b.top + b.size, screen.height - margin) << what;
        if (i == 0) continue;
        const CardBox& prev = boxes[i - 1];
        // In reading order and apart: along the row, or down the column.
        EXPECT_TRUE(b.left >= prev.left + prev.size || b.top >= prev.top + prev.size) << what;
      }
    }
  }
}

}  // namespace
}  // namespace tessaly::flipclock
