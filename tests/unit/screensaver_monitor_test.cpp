// The activity monitor's decisions, driven tick by tick with a scripted cursor.
#include <gtest/gtest.h>

#include <vector>

#include "gate/hook_events.h"
#include "screensaver/activity_monitor.h"

namespace tessaly {
namespace {

// Checks when the idle count brings the clock up and when cursor motion takes it down, without
// real time or a real pointer. A test places the scripted cursor, calls tick with the active flag
// and settings, and compares the returned outcome or the monitor's counters. The monitor carries
// its reference point, motion score and idle count from tick to tick, so the order of calls
// matters and each table row builds a fresh monitor. A last test runs the two hook filters, which
// are plain functions of code and message.
class StillCursor final : public CursorSource {
 public:
  CursorPoint at;
  CursorPoint cursorPosition() override { return at; }
};

// The seconds matter only when enabled is true; otherwise idleThreshold gives 120 whatever is
// passed here.
AppSettings threshold(bool enabled, int seconds, bool password = false) {
  AppSettings s;
  s.customThresholdEnabled = enabled;
  s.customThreshold = seconds;
  s.passwordEnabled = password;
  return s;
}

// Ticks in the active state with the cursor at each x in turn (y fixed) and
// returns the outcome of every tick.
std::vector<TickOutcome> activeTicks(ActivityMonitor& monitor, const std::vector<int>& xs,
                                     const AppSettings& settings = {}) {
  // The cursor lives for one call, but the score and reference stay in the caller's monitor, so
  // motionScore can still be read afterwards.
  StillCursor cursor;
  std::vector<TickOutcome> outcomes;
  for (int x : xs) {
    cursor.at = {x, 300};
    outcomes.push_back(monitor.tick(true, settings, cursor));
  }
  return outcomes;
}

TEST(ActivityMonitor, JumpsOfAtLeast36PixelsAlongEitherAxisScore) {
  // The axes are judged separately: {35, 35} is about 49 pixels along the diagonal and still does
  // not score, while {36, 0} does.
  const struct {
    int dx;
    int dy;
    bool scores;
  } cases[] = {
      {0, 0, false},   {1, 0, false},   {0, 1, false},    {35, 0, false},
      {0, -35, false}, {35, 35, false}, {-35, 35, false}, {36, 0, true},
      {-36, 0, true},  {0, 36, true},   {0, -36, true},   {36, 35, true},
      {35, -36, true}, {0, 900, true},  {-1000, 0, true}, {400, -400, true},
  };
  for (const auto& c : cases) {
    ActivityMonitor monitor;
    monitor.setReference({500, 300});
    StillCursor cursor;
    cursor.at = {500 + c.dx, 300 + c.dy};
    monitor.tick(true, {}, cursor);
    // A jump on a fresh monitor gives 1.0 and a small move gives nothing, so 0.5 separates the two
    // without an exact floating-point comparison.
    EXPECT_EQ(monitor.motionScore() > 0.5, c.scores) << c.dx << "," << c.dy;
    // A small move leaves the reference where it was, a jump moves it.
    const CursorPoint expected = c.scores ? cursor.at : CursorPoint{500, 300};
    EXPECT_EQ(monitor.referenceCursor().x, expected.x) << c.dx << "," << c.dy;
    EXPECT_EQ(monitor.referenceCursor().y, expected.y) << c.dx << "," << c.dy;
  }
}

TEST(ActivityMonitor, SmallMovesAddUpAgainstTheReference) {
  ActivityMonitor monitor;
  monitor.setReference({500, 300});
  // The distances from 500 are 20, 30 and 36, so only the third tick scores. If the reference
  // followed small moves, the steps would be 20, 10 and 6 and none would count.
  activeTicks(monitor, {520, 530, 536});
  EXPECT_NEAR(monitor.motionScore(), 1.0, 1e-9);
}

TEST(ActivityMonitor, ALoneJumpDecaysAndStopsBelowZero) {
  ActivityMonitor monitor;
  monitor.setReference({500, 300});
  StillCursor cursor;
  // Only the first tick is a jump, because it moves the reference to 540; the other six ticks see
  // no motion.
  cursor.at = {540, 300};
  std::vector<double> scores;
  for (int i = 0; i < 7; ++i) {
    monitor.tick(true, {}, cursor);
    scores.push_back(monitor.motionScore());
  }
  // A quiet tick takes off 0.3 only while the score is above zero. From 0.1 it drops once to -0.2
  // and then stays there, so a long quiet spell builds up no debt for later jumps to pay off.
  const double expected[] = {1.0, 0.7, 0.4, 0.1, -0.2, -0.2, -0.2};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(scores[i], expected[i], 1e-9) << i;
}

TEST(ActivityMonitor, LeavesWhenJumpsComeCloseTogether) {
  // A jump adds 1 and a quiet tick takes 0.3, and three jumps in a row, 3.0, are not enough. The
  // delayed row runs 1.0, 0.7, 1.7, 2.7, 3.7 and leaves on tick 5; the widely spaced row gets no
  // higher than 2.2.
  const struct {
    const char* name;
    std::vector<int> xs;  // from a reference at x = 0
    int leavesOnTick;     // 1-based; 0 = never
  } cases[] = {
      {"four jumps in four ticks", {40, 80, 120, 160}, 4},
      {"three jumps are not enough", {40, 80, 120, 120, 120, 120}, 0},
      {"a quiet tick in between delays it", {40, 40, 80, 120, 160}, 5},
      {"back and forth counts too", {40, 0, 40, 0}, 4},
      {"too far apart", {40, 40, 40, 80, 80, 80, 120, 120, 120, 160}, 0},
  };
  for (const auto& c : cases) {
    for (bool password : {false, true}) {
      ActivityMonitor monitor;
      const auto outcomes = activeTicks(monitor, c.xs, threshold(false, 0, password));
      for (int i = 0; i < static_cast<int>(outcomes.size()); ++i) {
        // The password setting changes which outcome is reported, not the tick it comes on. Rows
        // that leave end on that very tick, so nothing here fixes what later ticks return.
        const TickOutcome expected =
            i + 1 == c.leavesOnTick ? (password ? TickOutcome::kAskPassword : TickOutcome::kLeave)
                                    : TickOutcome::kNothing;
        EXPECT_EQ(outcomes[i], expected) << c.name << ", tick " << i + 1;
      }
    }
  }
}

TEST(ActivityMonitor, VerticalJumpsTakeTheClockDown) {
  ActivityMonitor monitor;
  // The x of the reference equals the cursor's x on every tick, so the whole score comes from the
  // four 40 pixel steps in y.
  monitor.setReference({500, 0});
  StillCursor cursor;
  std::vector<TickOutcome> outcomes;
  for (int y : {40, 80, 120, 160}) {
    cursor.at = {500, y};
    outcomes.push_back(monitor.tick(true, {}, cursor));
  }
  EXPECT_EQ(outcomes, (std::vector{TickOutcome::kNothing, TickOutcome::kNothing,
                                   TickOutcome::kNothing, TickOutcome::kLeave}));
}

// What each 退出灵敏度 makes of the motions people complain about. Cursor x
// per tick (ten ticks a second while the clock is up), from a reference at
// x = 500; the tick on which the clock goes at 低, 中, 高 (0 = it stays).
TEST(ActivityMonitor, ExitSensitivityLevels) {
  using Level = AppSettings::ExitSensitivity;
  auto repeat = [](std::vector<int> pattern, int times) {
    std::vector<int> xs;
    for (int i = 0; i < times; ++i) xs.insert(xs.end(), pattern.begin(), pattern.end());
    return xs;
  };
  auto sweep = [](int step, int ticks) {
    std::vector<int> xs;
    // Starts at i = 1 so that the first tick is already one step away from the reference at 500.
    for (int i = 1; i <= ticks; ++i) xs.push_back(500 + step * i);
    return xs;
  };
  std::vector<int> stepped;
  // Each position is held for two ticks, giving a jump and then a quiet tick. At medium the score
  // runs 1.0, 0.7, 1.7, 1.4, 2.4, 2.1, 3.1, which passes 3 on tick 7.
  for (int x = 700; x <= 2100; x += 200) stepped.insert(stepped.end(), {x, x});
  const struct {
    const char* name;
    std::vector<int> xs;
    int low, medium, high;
  } cases[] = {
      {"a bump: one knock of 100 px, then still", {600, 600, 600, 600, 600, 600}, 0, 0, 0},
      {"a bump that bounces back 50 px", {650, 600, 600, 600, 600}, 0, 0, 2},
      {"a desk that trembles 20 px for 3 s", repeat({520, 480}, 15), 0, 0, 0},
      {"a desk that shakes 40 px for 3 s", repeat({540, 460}, 15), 0, 4, 2},
      {"a desk that shakes 60 px for 3 s", repeat({560, 440}, 15), 0, 4, 2},
      {"two large jumps, then still", {700, 900, 900, 900, 900}, 0, 0, 2},
      {"a deliberate move: 100 px a tick for a second", sweep(100, 10), 6, 4, 2},
      {"a short flick: 30 px a tick for 0.3 s", sweep(30, 3), 0, 0, 2},
      {"a slower move: 200 px every other tick", stepped, 13, 7, 3},
  };
  for (const auto& c : cases) {
    // The list takes its element type from the first entry, so std::pair has to be spelled out
    // there; the bare braces after it convert to that type.
    for (const auto& [level, leaves] :
         {std::pair{Level::kLow, c.low}, {Level::kMedium, c.medium}, {Level::kHigh, c.high}}) {
      AppSettings settings;
      settings.exitSensitivity = level;
      ActivityMonitor monitor;
      monitor.setReference({500, 300});
      const auto outcomes = activeTicks(monitor, c.xs, settings);
      int left = 0;
      // Stops at the first kLeave, since ticks after it are of no interest. A kAskPassword would
      // read as the clock staying up, so these settings must leave the password off.
      for (int i = 0; i < static_cast<int>(outcomes.size()) && left == 0; ++i) {
        if (outcomes[i] == TickOutcome::kLeave) left = i + 1;
      }
      EXPECT_EQ(left, leaves) << c.name << ", level " << static_cast<int>(level);
    }
  }
}

// The level changes only what ends the clock: the idle count runs the same.
TEST(ActivityMonitor, ExitSensitivityLeavesTheIdleCountAlone) {
  for (const auto level :
       {AppSettings::ExitSensitivity::kLow, AppSettings::ExitSensitivity::kHigh}) {
    AppSettings settings = threshold(true, 3);
    settings.exitSensitivity = level;
    ActivityMonitor monitor;
    monitor.setReference({10, 10});
    StillCursor cursor;
    cursor.at = {10, 10};
    std::vector<TickOutcome> outcomes;
    // The fourth tick shows that kEnter repeats: reaching the threshold does not reset the count
    // while the caller keeps passing false for active.
    for (int i = 0; i < 4; ++i) outcomes.push_back(monitor.tick(false, settings, cursor));
    EXPECT_EQ(outcomes, (std::vector{TickOutcome::kNothing, TickOutcome::kNothing,
                                     TickOutcome::kEnter, TickOutcome::kEnter}));
  }
}

TEST(ActivityMonitor, AnyChangeOfPositionRestartsTheIdleCount) {
  const struct {
    int dx;
    int dy;
  } moves[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {3, -2}};
  for (const auto& m : moves) {
    ActivityMonitor monitor;
    monitor.setReference({500, 300});
    StillCursor cursor;
    cursor.at = {500, 300};
    const AppSettings five = threshold(true, 5);
    // Four still ticks stop one short of the threshold of 5, so without a restart the next tick
    // would enter.
    for (int i = 0; i < 4; ++i) monitor.tick(false, five, cursor);
    EXPECT_EQ(monitor.idleTicks(), 4);
    cursor.at = {500 + m.dx, 300 + m.dy};
    EXPECT_EQ(monitor.tick(false, five, cursor), TickOutcome::kNothing) << m.dx << "," << m.dy;
    // The tick that sees the move counts as 0, not 1, so it takes five more still ticks to enter.
    EXPECT_EQ(monitor.idleTicks(), 0) << m.dx << "," << m.dy;
    // The moved position is the new reference: stillness counts from there.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(monitor.tick(false, five, cursor), TickOutcome::kNothing);
    EXPECT_EQ(monitor.tick(false, five, cursor), TickOutcome::kEnter) << m.dx << "," << m.dy;
  }
}

TEST(ActivityMonitor, ButtonsWheelAndKeysRestartTheIdleCount) {
  ActivityMonitor monitor;
  StillCursor cursor;
  for (int i = 0; i < 3; ++i) monitor.tick(false, {}, cursor);
  // The cursor has not moved, so this call alone clears the count; tick learns only of changes in
  // position.
  monitor.activitySeen();
  EXPECT_EQ(monitor.idleTicks(), 0);
}

TEST(ActivityMonitor, ThresholdFollowsTheCustomSetting) {
  // The count goes up before it is compared, so a threshold of 0 or -3 enters on the first tick,
  // just as 1 does.
  const struct {
    bool enabled;
    int seconds;
    int ticksToEnter;
  } cases[] = {
      {false, 5, 120}, {false, 0, 120}, {true, 5, 5},  {true, 600, 600},
      {true, 1, 1},    {true, 0, 1},    {true, -3, 1},
  };
  for (const auto& c : cases) {
    const AppSettings settings = threshold(c.enabled, c.seconds);
    // The setting comes back unclamped: -3 stays -3.
    EXPECT_EQ(idleThreshold(settings), c.enabled ? c.seconds : 120);
    ActivityMonitor monitor;
    // Neither the cursor nor the reference is set, so the counts hold only if both start at the
    // same point; a difference would make the first tick a move.
    StillCursor cursor;
    int ticks = 0;
    TickOutcome outcome = TickOutcome::kNothing;
    // The cap keeps a monitor that never enters from hanging the test, and lies above the longest
    // expected wait of 600.
    while (outcome == TickOutcome::kNothing && ticks < 1000) {
      outcome = monitor.tick(false, settings, cursor);
      ++ticks;
    }
    EXPECT_EQ(ticks, c.ticksToEnter) << c.enabled << " " << c.seconds;
  }
}

TEST(ActivityMonitor, ThresholdChangesReachTheNextTick) {
  ActivityMonitor monitor;
  StillCursor cursor;
  AppSettings settings = threshold(false, 10);
  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(monitor.tick(false, settings, cursor), TickOutcome::kNothing);
  // The count is already 30 and the threshold falls from 120 to 10. The next tick makes it 31 and
  // enters, which needs a comparison by "at least": a test for equality would have missed 10.
  settings.customThresholdEnabled = true;
  EXPECT_EQ(monitor.tick(false, settings, cursor), TickOutcome::kEnter);
}

TEST(HookFilters, WhichEventsCountAsActivity) {
  constexpr int kAction = 0;
  // Every row goes through both filters, which is why key messages have true in the mouse column:
  // that filter turns down only mouse moves and negative codes. The key filter is stricter, taking
  // 0x0100 and 0x0101 with a code of exactly 0, so code 3 passes the first and fails the second.
  const struct {
    int code;
    unsigned message;
    bool mouse;
    bool key;
  } cases[] = {
      {kAction, 0x0200, false, false},  // mouse move: the tick's business
      {kAction, 0x0201, true, false},   // left button down
      {kAction, 0x0202, true, false},   // left button up
      {kAction, 0x0204, true, false},   // right button down
      {kAction, 0x020A, true, false},   // wheel
      {kAction, 0x020E, true, false},   // horizontal wheel
      {kAction, 0x020B, true, false},   // extra button down
      {kAction, 0x0100, true, true},    // key down
      {kAction, 0x0101, true, true},    // key up
      {kAction, 0x0104, true, false},   // system key down (Alt held, F10)
      {kAction, 0x0105, true, false},   // system key up
      {-1, 0x0201, false, false},       // not for the hook to look at
      {-1, 0x0100, false, false},
      {3, 0x0100, true, false},  // hook codes other than the action code
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mouseEventIsActivity(c.code, c.message), c.mouse) << c.code << " " << c.message;
    EXPECT_EQ(keyEventIsPlainKey(c.code, c.message), c.key) << c.code << " " << c.message;
  }
}

}  // namespace
}  // namespace tessaly
