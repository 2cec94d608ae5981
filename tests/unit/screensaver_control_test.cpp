// Entering and leaving by every path, the load check, the hotkey toggle and
// capture: the steps are recorded in the order they are taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fake_settings_file.h"
#include "screensaver/screensaver_control.h"

namespace tessaly {
namespace {

using Log = std::vector<std::string>;

// Records every step, and the changes of the shared flags and the monitor's
// counts where they happen between two steps.
class RecordingSteps final : public ClockSteps,
                             public GateSteps,
                             public DisplaySteps,
                             public HotkeySteps,
                             public SystemSteps,
                             public HotkeyCaptureView {
 public:
  explicit RecordingSteps(ScreensaverFlags& state) : state_(state) {}

  void watch(const ScreensaverControl& control) {
    control_ = &control;
    sync();
  }
  // Notes the flag changes after the last step, then clears the log.
  Log take() {
    observe();
    return std::exchange(log, {});
  }

  Log log;
  CursorPoint cursor{500, 300};
  bool settingsVisible = false;
  bool foreground = false;
  // Runs while the views are being made (their creation pumps messages).
  std::function<void()> duringCreate;
  std::function<void()> duringPrompt;

  CursorPoint cursorPosition() override { return cursor; }
  void setTimerPeriod(unsigned ms) override { note("timer " + std::to_string(ms)); }
  void showClockWindow(bool show) override { note(show ? "show clock" : "hide clock"); }
  void showBackdropWindows(bool show) override { note(show ? "show backdrop" : "hide backdrop"); }
  void setClockTopmost() override { note("clock topmost"); }
  void setBackdropsTopmost() override { note("backdrop topmost"); }
  void raiseClockWindow() override { note("raise clock"); }
  bool clockWindowIsForeground() override { return foreground; }
  void setCursorVisible(bool visible) override { note(visible ? "show cursor" : "hide cursor"); }
  void createWebViews() override {
    note("create views");
    if (duringCreate) duringCreate();
  }
  void endWebViews() override {
    note("end views");
    state_.pageLoaded = true;
  }
  void startLoadCheck(unsigned ms) override {
    note("load check in " + std::to_string(ms));
    loadCheckPending = true;  // a check still pending is replaced
  }
  // The message loop reaches the pending load check.
  void fireLoadCheck(ScreensaverControl& control) {
    ASSERT_TRUE(loadCheckPending);
    loadCheckPending = false;
    control.loadCheckDue();
  }
  void showCloseButton(bool show) override { note(show ? "show close" : "hide close"); }
  void showHint(bool show) override { note(show ? "show hint" : "hide hint"); }
  bool settingsWindowVisible() override { return settingsVisible; }
  void openPasswordPrompt() override {
    note("prompt");
    if (duringPrompt) duringPrompt();
    note("prompt closed");
  }
  void unregisterAllHotkeys() override { note("unregister all"); }
  bool registerToggleHotkey(int vk, int id) override {
    note("register " + std::to_string(vk));
    lastHotkeyId = id;
    return heldElsewhere.count(vk) == 0;
  }
  void completeCaptureLater(int vk, unsigned ms) override {
    note("later " + std::to_string(ms));
    pendingCapture = vk;
  }
  void keepPromptInFront() override { note("prompt to front"); }
  void closeMenus() override { note("close menus"); }
  void showCaptureOverlay() override { note("overlay on"); }
  void hideCaptureOverlay() override { note("overlay off"); }
  void showHotkeyName(const std::string& name) override { note("name " + name); }
  // What the settings window's note says, kept apart from the steps.
  std::optional<bool> shownTaken;
  void showHotkeyTaken(bool taken) override { shownTaken = taken; }
  void tellCaptureRefused(const std::string& name) override { note("refused " + name); }
  // Keys another program holds.
  std::set<int> heldElsewhere;
  void setClockSeen(bool seen) override { note(seen ? "seen" : "unseen"); }
  // What the keyboard hook's thread was last told of the gate.
  std::optional<bool> gateClosed;
  void setGateClosed(bool closed) override { gateClosed = closed; }
  bool frontHeld = false;
  int frontHolds = 0;
  void holdFront() override {
    frontHeld = true;
    ++frontHolds;
  }
  void closeSettingsWindow() override { note("close settings"); }
  void unsealGate() override { note("unseal"); }
  bool clockWindowMinimised() override { return minimised; }
  void restoreClockWindow() override {
    note("restore clock");
    minimised = false;
  }
  std::vector<Rect> monitors() override { return monitorList; }
  std::vector<Rect> shownWindowRects() override { return shownRects; }
  void coverMonitor(const Rect& m) override { note("cover at " + std::to_string(m.left)); }
  void dropMonitorCovers() override { note("drop covers"); }
  void rebuildDisplays(bool shown, bool enabled) override {
    note(std::string("rebuild ") + (shown ? "shown" : "hidden") + (enabled ? "" : " disabled"));
  }

  bool minimised = false;
  std::vector<Rect> monitorList{{0, 0, 1920, 1080}};
  std::vector<Rect> shownRects{{0, 0, 1920, 1080}};
  void writeLog(std::string_view line) override { logLines.emplace_back(line); }
  FullScreenScene fullScreenScene() override {
    ++sceneQueries;
    return scene;
  }
  PowerStatus powerStatus() override { return power; }

  std::vector<std::string> logLines;  // what tessaly.log would get
  int lastHotkeyId = 0;
  // Other programs' windows as the guard sees them; nothing full-screen.
  FullScreenScene scene;
  int sceneQueries = 0;
  PowerStatus power;  // on the mains
  std::optional<int> pendingCapture;
  bool loadCheckPending = false;

 private:
  void note(std::string step) {
    observe();
    log.push_back(std::move(step));
  }
  void observe() {
    if (state_.screensaverActive != active_)
      log.push_back(state_.screensaverActive ? "active" : "inactive");
    if (control_) {
      if (score_ != 0.0 && control_->monitor().motionScore() == 0.0) log.push_back("score 0");
      if (idle_ != 0 && control_->monitor().idleTicks() == 0) log.push_back("idle 0");
    }
    sync();
  }
  void sync() {
    active_ = state_.screensaverActive;
    if (control_) {
      score_ = control_->monitor().motionScore();
      idle_ = control_->monitor().idleTicks();
    }
  }

  ScreensaverFlags& state_;
  const ScreensaverControl* control_ = nullptr;
  bool active_ = false;
  double score_ = 0.0;
  int idle_ = 0;
};

class ScreensaverControlTest : public ::testing::Test {
 protected:
  ScreensaverControlTest() {
    state.screensaverActive = false;
    state.pageLoaded = true;
    settings.customThresholdEnabled = true;
    settings.customThreshold = 2;
    control.setReferenceCursor(steps.cursor);
    steps.watch(control);
  }

  void tick(int times = 1) {
    for (int i = 0; i < times; ++i) control.tick();
  }
  // Jumps of 40 pixels, one per tick.
  void jump(int times) {
    for (int i = 0; i < times; ++i) {
      steps.cursor.x += 40;
      control.tick();
    }
  }
  // The clock as at start-up.
  void clockUp() {
    state.screensaverActive = true;
    steps.take();
  }
  // Up by inactivity, with both counts away from 0: idleTicks at the threshold
  // and three jumps scored. The page is ready.
  void upByInactivityWithMotion() {
    tick(2);
    ASSERT_TRUE(state.screensaverActive);
    steps.foreground = true;
    jump(3);
    state.pageLoaded = true;
    steps.take();
  }

  AppSettings settings;
  ScreensaverFlags state;
  testing::FakeSettingsFile file;
  testing::FakeVault vault;
  SettingsStore store{file, vault};
  RecordingSteps steps{state};
  ScreensaverControl control{settings, state, store,
                             ScreensaverSteps{steps, steps, steps, steps, steps}};
};

TEST_F(ScreensaverControlTest, EachEntryPathTakesItsStepsInOrder) {
  const struct {
    EntryPath path;
    Log steps;
  } cases[] = {
      {EntryPath::kIdle,
       {"timer 0", "active", "show clock", "show backdrop", "backdrop topmost", "clock topmost",
        "timer 100", "load check in 3000", "seen", "create views", "hide cursor"}},
      {EntryPath::kTrayDoubleClick,
       {"timer 0", "active", "show clock", "show backdrop", "backdrop topmost", "clock topmost",
        "hide cursor", "timer 100", "seen", "create views"}},
      {EntryPath::kTrayMenu,
       {"timer 0", "active", "show clock", "show backdrop", "backdrop topmost", "clock topmost",
        "timer 100", "load check in 3000", "seen", "create views", "hide cursor"}},
      {EntryPath::kHotkey,
       {"active", "show clock", "show backdrop", "backdrop topmost", "clock topmost", "timer 100",
        "load check in 3000", "seen", "create views", "hide cursor"}},
  };
  for (const auto& c : cases) {
    state.screensaverActive = false;
    state.pageLoaded = true;
    steps.take();
    control.enter(c.path);
    EXPECT_EQ(steps.take(), c.steps) << static_cast<int>(c.path);
  }
}

TEST_F(ScreensaverControlTest, EachLeavePathTakesItsStepsInOrder) {
  const struct {
    LeavePath path;
    Log steps;
  } cases[] = {
      {LeavePath::kMotion,
       {"timer 0", "inactive", "drop covers", "hide clock", "hide backdrop", "score 0", "idle 0",
        "timer 1000", "end views", "show cursor", "hide close", "hide hint"}},
      {LeavePath::kPassword,
       {"timer 0", "inactive", "drop covers", "hide clock", "hide backdrop", "score 0", "idle 0",
        "timer 1000", "end views", "show cursor", "hide close", "hide hint"}},
      {LeavePath::kHotkey,
       {"timer 0", "inactive", "drop covers", "end views", "hide close", "hide hint", "hide clock",
        "hide backdrop", "score 0", "idle 0", "show cursor", "timer 1000"}},
  };
  for (const auto& c : cases) {
    state.screensaverActive = false;
    upByInactivityWithMotion();
    control.leave(c.path);
    EXPECT_EQ(steps.take(), c.steps) << static_cast<int>(c.path);
    EXPECT_TRUE(state.pageLoaded);
  }
}

TEST_F(ScreensaverControlTest, ManualEntriesRespectTheirGuards) {
  const struct {
    const char* name;
    EntryPath path;
    bool settingsVisible;
    bool active;
    bool enters;
  } cases[] = {
      {"double-click while idle", EntryPath::kTrayDoubleClick, false, false, true},
      {"double-click while up", EntryPath::kTrayDoubleClick, false, true, false},
      {"double-click with settings open", EntryPath::kTrayDoubleClick, true, false, false},
      {"menu while idle", EntryPath::kTrayMenu, false, false, true},
      {"menu while up loads the page again", EntryPath::kTrayMenu, false, true, true},
      {"menu with settings open", EntryPath::kTrayMenu, true, false, false},
      {"inactivity ignores the settings window", EntryPath::kIdle, true, false, true},
  };
  for (const auto& c : cases) {
    state.screensaverActive = c.active;
    steps.settingsVisible = c.settingsVisible;
    steps.take();
    control.requestEntry(c.path);
    const Log log = steps.take();
    const bool entered = std::find(log.begin(), log.end(), "create views") != log.end();
    EXPECT_EQ(entered, c.enters) << c.name;
  }
}

TEST_F(ScreensaverControlTest, HotkeyToggleGuards) {
  enum Result { kNone, kEnters, kLeaves };
  const struct {
    const char* name;
    bool settingsVisible;
    bool password;
    bool active;
    bool pageLoaded;
    Result result;
  } cases[] = {
      {"idle enters", false, false, false, true, kEnters},
      {"up leaves", false, false, true, true, kLeaves},
      {"settings open", true, false, false, true, kNone},
      {"settings open while up", true, false, true, true, kNone},
      {"password keeps the clock up", false, true, true, true, kNone},
      {"password does not stop an entry", false, true, false, true, kEnters},
      {"clock view not ready while up", false, false, true, false, kNone},
      {"clock view not ready while idle", false, false, false, false, kNone},
  };
  for (const auto& c : cases) {
    state.screensaverActive = c.active;
    state.pageLoaded = c.pageLoaded;
    settings.passwordEnabled = c.password;
    steps.settingsVisible = c.settingsVisible;
    steps.duringCreate = [&] { state.pageLoaded = true; };  // the view comes up in time
    steps.take();
    control.requestEntry(EntryPath::kHotkey);
    const Log log = steps.take();
    const auto has = [&](const char* step) {
      return std::find(log.begin(), log.end(), step) != log.end();
    };
    const Result result = has("create views") ? kEnters : has("end views") ? kLeaves : kNone;
    EXPECT_EQ(result, c.result) << c.name;
    if (c.result == kNone) {
      EXPECT_EQ(state.pageLoaded, c.pageLoaded) << c.name;
      EXPECT_EQ(state.screensaverActive, c.active) << c.name;
    }
  }
}

TEST_F(ScreensaverControlTest, AHeldHotkeyTogglesOnceUntilTheClockViewIsReady) {
  control.toggle();
  EXPECT_TRUE(state.screensaverActive);
  EXPECT_FALSE(state.pageLoaded);
  steps.take();
  control.toggle();  // auto-repeat, view not ready
  EXPECT_EQ(steps.take(), Log{});
  state.pageLoaded = true;  // the clock view is up
  control.toggle();
  EXPECT_FALSE(state.screensaverActive);
  // The leave set pageLoaded, so the next repeat enters again.
  control.toggle();
  EXPECT_TRUE(state.screensaverActive);
}

TEST_F(ScreensaverControlTest, LoadCheckOffersTheCloseButtonOnlyForAStuckClock) {
  const struct {
    const char* name;
    std::function<void()> beforeCheck;  // between the entry and its check
    Log atCheck;
  } cases[] = {
      {"stuck", [] {}, {"show cursor", "show close", "show hint"}},
      {"view ready in time", [&] { state.pageLoaded = true; }, {}},
      {"left before the check", [&] { control.leave(LeavePath::kMotion); }, {}},
      {"left and up again by the menu",
       [&] {
         control.leave(LeavePath::kMotion);
         control.enter(EntryPath::kTrayDoubleClick);
       },
       {}},
  };
  for (const auto& c : cases) {
    state.screensaverActive = false;
    state.pageLoaded = true;
    control.toggle();  // a hotkey entry: only it clears pageLoaded
    c.beforeCheck();
    steps.take();
    steps.fireLoadCheck(control);
    EXPECT_EQ(steps.take(), c.atCheck) << c.name;
    if (state.screensaverActive) control.leave(LeavePath::kMotion);
    state.pageLoaded = true;
    steps.take();
  }
}

TEST_F(ScreensaverControlTest, TheLoadCheckCountsFromTheEntryNotFromTheViewsCreation) {
  // The views' creation waits up to its own time-outs; the check falls due
  // inside it and the cursor it shows stays shown afterwards.
  steps.duringCreate = [&] { steps.fireLoadCheck(control); };
  control.toggle();
  EXPECT_EQ(steps.take(), (Log{"active", "show clock", "show backdrop", "backdrop topmost",
                               "clock topmost", "timer 100", "load check in 3000", "seen",
                               "create views", "show cursor", "show close", "show hint"}));
  // The next entry hides the cursor again once its views are made.
  steps.duringCreate = nullptr;
  control.leave(LeavePath::kMotion);
  control.enter(EntryPath::kTrayMenu);
  const Log log = steps.take();
  EXPECT_EQ(log.back(), "hide cursor");
}

TEST_F(ScreensaverControlTest, FastTogglingNeverNestsAWait) {
  // Each toggle returns at once with its check pending; entries inside the
  // previous entry's three seconds replace its check instead of waiting.
  for (int i = 0; i < 5; ++i) {
    control.toggle();
    ASSERT_TRUE(state.screensaverActive) << i;
    state.pageLoaded = true;  // the page came up
    control.toggle();
    ASSERT_FALSE(state.screensaverActive) << i;
  }
  control.toggle();  // up, and this time the view is stuck
  steps.take();
  steps.fireLoadCheck(control);
  EXPECT_EQ(steps.take(), (Log{"show cursor", "show close", "show hint"}));
  EXPECT_FALSE(steps.loadCheckPending);
}

TEST_F(ScreensaverControlTest, LoadCheckWhileIdleOnlyHidesTheCloseButton) {
  control.loadCheck();
  EXPECT_EQ(steps.take(), (Log{"hide close", "hide hint"}));
}

TEST_F(ScreensaverControlTest, EntriesOtherThanTheHotkeyNeverShowTheCloseButton) {
  for (EntryPath path : {EntryPath::kIdle, EntryPath::kTrayMenu}) {
    state.screensaverActive = false;
    control.enter(path);  // pageLoaded is still set by the last leave
    steps.take();
    steps.fireLoadCheck(control);
    EXPECT_EQ(steps.take(), Log{});
    control.leave(LeavePath::kMotion);
    steps.take();
  }
}

TEST_F(ScreensaverControlTest, TickKeepsTheClockOnTopUnlessItLeadsAndThePromptInFrontOfIt) {
  settings.passwordEnabled = true;
  clockUp();
  tick();
  EXPECT_EQ(steps.take(), Log{"raise clock"});
  steps.foreground = true;
  tick();
  EXPECT_EQ(steps.take(), Log{});

  steps.foreground = false;
  Log duringPrompt;
  steps.duringPrompt = [&] {
    steps.take();
    tick(3);
    duringPrompt = steps.take();
  };
  jump(4);
  // Never the clock over the prompt: the prompt stays in front of the clock.
  EXPECT_EQ(duringPrompt, (Log{"prompt to front", "prompt to front", "prompt to front"}));
}

TEST_F(ScreensaverControlTest, APasswordOpensThePromptOnceInsteadOfLeaving) {
  settings.passwordEnabled = true;
  clockUp();
  steps.foreground = true;
  int opened = 0;
  steps.duringPrompt = [&] {
    // The modal loop keeps the timer going; the score stays above the limit.
    if (++opened == 1) jump(5);
  };
  jump(4);
  EXPECT_EQ(opened, 1);
  // No hotkey while the prompt is open (a letter hotkey would take that
  // letter from the entry); closed without the password, the clock takes
  // the keyboard back.
  const Log prompted{"close menus",   "unregister all", "prompt",
                     "prompt closed", "register 122",   "raise clock"};
  Log withTicks = prompted;
  withTicks.insert(withTicks.begin() + 3, 5, "prompt to front");  // the five ticks meanwhile
  EXPECT_EQ(steps.take(), withTicks);
  EXPECT_TRUE(state.screensaverActive);

  // Closed without an answer: the next tick asks again.
  steps.duringPrompt = nullptr;
  tick();
  EXPECT_EQ(steps.take(), prompted);
}

TEST_F(ScreensaverControlTest, ARefusedPasswordKeepsTheClockAndNeedsFreshMotion) {
  settings.passwordEnabled = true;
  clockUp();
  steps.foreground = true;
  steps.duringPrompt = [&] { control.passwordRefused(); };
  jump(4);
  EXPECT_EQ(steps.take(), (Log{"close menus", "unregister all", "prompt", "hide cursor", "score 0",
                               "timer 100", "prompt closed", "register 122", "raise clock"}));
  jump(3);
  EXPECT_EQ(steps.take(), Log{});
  steps.duringPrompt = [&] { control.leave(LeavePath::kPassword); };
  jump(1);
  EXPECT_FALSE(state.screensaverActive);
}

TEST_F(ScreensaverControlTest, MotionAloneAfterAnIdleEntryDoesNotBringTheClockBackAtOnce) {
  upByInactivityWithMotion();
  jump(1);  // the fourth jump leaves
  ASSERT_FALSE(state.screensaverActive);
  // The cursor rests where it was when the clock went down.
  tick();
  EXPECT_FALSE(state.screensaverActive);
  tick();
  EXPECT_TRUE(state.screensaverActive);  // after the full threshold again
}

TEST_F(ScreensaverControlTest, HookEventsRestartTheIdleCount) {
  tick();
  ASSERT_EQ(control.monitor().idleTicks(), 1);
  control.pointerActivity();
  EXPECT_EQ(control.monitor().idleTicks(), 0);
  tick();
  control.plainKey(65);
  EXPECT_EQ(control.monitor().idleTicks(), 0);
  tick();
  EXPECT_FALSE(state.screensaverActive);
}

TEST_F(ScreensaverControlTest, FullScreenContentHoldsTheIdleEntryBackAndTheCountStartsAfterIt) {
  tick();
  ASSERT_EQ(control.monitor().idleTicks(), 1);
  steps.scene.notification = NotificationState::kRunningD3dFullScreen;  // a game starts
  tick(5);
  EXPECT_FALSE(state.screensaverActive);
  EXPECT_EQ(control.monitor().idleTicks(), 0);
  steps.scene.notification = NotificationState::kAcceptsNotifications;  // and ends
  tick();
  EXPECT_FALSE(state.screensaverActive) << "not the moment the content is gone";
  tick();
  EXPECT_TRUE(state.screensaverActive) << "after the full threshold";
}

TEST_F(ScreensaverControlTest, WithTheSettingOffFullScreenContentIsNotEvenLookedAt) {
  settings.fullScreenDoNotDisturb = false;
  steps.scene.notification = NotificationState::kBusy;
  tick(2);
  EXPECT_TRUE(state.screensaverActive);
  EXPECT_EQ(steps.sceneQueries, 0);
}

TEST_F(ScreensaverControlTest, ManualEntriesAndTheClockScreenNeverLookAtFullScreenContent) {
  steps.scene.notification = NotificationState::kPresentationMode;
  for (EntryPath path : {EntryPath::kTrayDoubleClick, EntryPath::kTrayMenu, EntryPath::kHotkey}) {
    state.screensaverActive = false;
    state.pageLoaded = true;
    control.requestEntry(path);
    EXPECT_TRUE(state.screensaverActive) << static_cast<int>(path);
    tick(3);
    EXPECT_TRUE(state.screensaverActive) << static_cast<int>(path);
    control.leave(LeavePath::kMotion);
  }
  EXPECT_EQ(steps.sceneQueries, 0);
}

TEST_F(ScreensaverControlTest, AProgramKeepingTheDisplayOnHoldsTheIdleEntryLikeFullScreenContent) {
  steps.scene.displayRequired = true;  // a video plays in a window
  tick(5);
  EXPECT_FALSE(state.screensaverActive);
  steps.scene.displayRequired = false;
  tick();
  EXPECT_FALSE(state.screensaverActive) << "the idle time counts from 0";
  tick();
  EXPECT_TRUE(state.screensaverActive);
}

TEST_F(ScreensaverControlTest, OnBatteryTheIdleEntryWaitsButTheManualEntriesDoNot) {
  settings.holdOnBattery = true;
  steps.power = {0, 1};  // unplugged
  tick(5);
  EXPECT_FALSE(state.screensaverActive);
  EXPECT_EQ(control.monitor().idleTicks(), 0);
  for (EntryPath path : {EntryPath::kTrayDoubleClick, EntryPath::kTrayMenu, EntryPath::kHotkey}) {
    control.requestEntry(path);
    EXPECT_TRUE(state.screensaverActive) << static_cast<int>(path);
    control.leave(LeavePath::kMotion);
  }
  steps.power = {1, 8};  // plugged in again
  tick();
  EXPECT_FALSE(state.screensaverActive) << "the idle time counts from 0";
  tick();
  EXPECT_TRUE(state.screensaverActive);
}

TEST_F(ScreensaverControlTest, OnBatteryWithTheSettingOffTheClockComesAsEver) {
  steps.power = {0, 1};
  tick(2);
  EXPECT_TRUE(state.screensaverActive);
}

TEST_F(ScreensaverControlTest, NobodyAtALockedSessionOrADarkDisplayEvenWithTheSettingOff) {
  settings.fullScreenDoNotDisturb = false;
  const struct {
    const char* name;
    void (*away)(ScreensaverControl&);
    void (*back)(ScreensaverControl&);
  } cases[] = {
      {"locked", [](ScreensaverControl& c) { c.sessionChanged(SessionEvent::kLock); },
       [](ScreensaverControl& c) { c.sessionChanged(SessionEvent::kUnlock); }},
      {"disconnected", [](ScreensaverControl& c) { c.sessionChanged(SessionEvent::kDisconnect); },
       [](ScreensaverControl& c) { c.sessionChanged(SessionEvent::kReconnect); }},
      {"display off", [](ScreensaverControl& c) { c.displayStateChanged(false); },
       [](ScreensaverControl& c) { c.displayStateChanged(true); }},
  };
  for (const auto& c : cases) {
    c.away(control);
    tick(5);
    EXPECT_FALSE(state.screensaverActive) << c.name;
    c.back(control);
    tick();
    EXPECT_FALSE(state.screensaverActive) << c.name << ": the idle time counts from 0";
    tick();
    EXPECT_TRUE(state.screensaverActive) << c.name;
    control.leave(LeavePath::kMotion);
  }
}

// A clock behind a password stays up through a lock and asks for it at once;
// one without leaves on unlock without the prompt. A prompt open since before
// the lock comes back to the front instead of a second one.
TEST_F(ScreensaverControlTest, AnUnlockLeavesAClockWithoutAPasswordAndAsksBehindOne) {
  const struct {
    const char* name;
    bool password;
    bool promptOpenAcrossTheLock;
    bool upAfter;
    int promptsOpened;
    bool promptToFront;
  } cases[] = {
      {"no password", false, false, false, 0, false},
      {"behind a password", true, false, true, 1, false},
      {"behind a password, prompt open", true, true, true, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.passwordEnabled = c.password;
    file = testing::FakeSettingsFile{};
    state.screensaverActive = false;
    control.requestEntry(EntryPath::kTrayMenu);
    ASSERT_TRUE(state.screensaverActive);
    bool promptOpenAtUnlock = false;
    steps.duringPrompt = [&] {
      if (c.promptOpenAcrossTheLock && !promptOpenAtUnlock) {
        control.sessionChanged(SessionEvent::kLock);
        promptOpenAtUnlock = true;
        control.sessionChanged(SessionEvent::kUnlock);
      }
    };
    if (c.promptOpenAcrossTheLock) {
      steps.foreground = true;
      jump(4);
    } else {
      control.sessionChanged(SessionEvent::kLock);
      tick(3);
      EXPECT_TRUE(state.screensaverActive) << "the lock alone changes nothing for the clock";
      steps.log.clear();
      steps.logLines.clear();
      control.sessionChanged(SessionEvent::kUnlock);
      // The log names the unlock, not motion, as the reason the clock left.
      EXPECT_EQ(std::count(steps.logLines.begin(), steps.logLines.end(), "leave: unlock"),
                c.upAfter ? 0 : 1);
    }
    steps.duringPrompt = nullptr;
    const Log log = steps.take();
    EXPECT_NE(std::find(log.begin(), log.end(), "unseal"), log.end())
        << "Windows has checked who is there";
    EXPECT_EQ(state.screensaverActive, c.upAfter);
    EXPECT_EQ(std::count(log.begin(), log.end(), "prompt"), c.promptsOpened);
    EXPECT_EQ(std::count(log.begin(), log.end(), "prompt to front") > 0, c.promptToFront);
    EXPECT_FALSE(control.passwordPromptOpen());
    tick();
    EXPECT_EQ(state.screensaverActive, c.upAfter) << "no idle entry straight after the unlock";
    if (state.screensaverActive) control.leave(LeavePath::kPassword);
  }
}

TEST_F(ScreensaverControlTest, TheClockUpIsUnseenWhileTheDisplayIsOffOrTheSessionLocked) {
  const auto seenSteps = [this] {
    Log out;
    for (const auto& step : steps.log) {
      if (step == "seen" || step == "unseen" || step.rfind("timer ", 0) == 0) out.push_back(step);
    }
    return out;
  };
  control.displayStateChanged(false);
  control.displayStateChanged(true);
  EXPECT_EQ(seenSteps(), Log{}) << "nothing up, nothing to hide";
  control.requestEntry(EntryPath::kTrayMenu);
  steps.log.clear();
  control.displayStateChanged(false);
  control.sessionChanged(SessionEvent::kLock);  // already unseen
  control.displayStateChanged(true);            // still locked
  // Unseen, motion is read once a second, as while idle.
  EXPECT_EQ(seenSteps(), (Log{"unseen", "timer 1000"}));
  steps.log.clear();
  control.sessionChanged(SessionEvent::kUnlock);
  EXPECT_FALSE(state.screensaverActive) << "the unlock ends the clock rather than showing it";
  EXPECT_EQ(seenSteps(), (Log{"timer 0", "timer 1000"})) << "the leave's own steps only";
  control.requestEntry(EntryPath::kTrayMenu);
  steps.log.clear();
  control.displayStateChanged(false);
  control.displayStateChanged(true);
  EXPECT_EQ(seenSteps(), (Log{"unseen", "timer 1000", "seen", "timer 100"}));
}

// A monitor that comes while the clock is up is covered at once, without a
// view; once the messages settle the windows are made anew, the views after
// them as seen or unseen as the clock is, and behind the prompt disabled.
TEST_F(ScreensaverControlTest, DisplayChangesCoverAtOnceAndRebuildOnceSettled) {
  const Rect primary{0, 0, 1920, 1080};
  const Rect added{1920, 0, 1280, 1024};
  const struct {
    const char* name;
    bool up;
    bool displayOff;
    bool promptOpen;
    Log noticed;
    Log settled;
  } cases[] = {
      {"clock down", false, false, false, {}, {"rebuild hidden"}},
      {"clock up",
       true,
       false,
       false,
       {"cover at 1920"},
       {"end views", "rebuild shown", "clock topmost", "seen", "create views"}},
      {"clock up, display off",
       true,
       true,
       false,
       {"cover at 1920"},
       {"end views", "rebuild shown", "clock topmost", "unseen", "create views"}},
      {"behind the prompt",
       true,
       false,
       true,
       {"cover at 1920"},
       {"end views", "rebuild shown disabled", "clock topmost", "seen", "create views"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings.passwordEnabled = c.promptOpen;
    state.screensaverActive = false;
    if (c.up) control.requestEntry(EntryPath::kTrayMenu);
    control.displayStateChanged(!c.displayOff);
    steps.monitorList = {primary, added};
    steps.shownRects = {primary};
    const auto displayChange = [&] {
      steps.take();
      control.displayChangeNoticed();
      EXPECT_EQ(steps.take(), c.noticed);
      control.displaysSettled();
      EXPECT_EQ(steps.take(), c.settled);
    };
    if (c.promptOpen) {
      steps.foreground = true;
      steps.duringPrompt = displayChange;
      jump(4);
      steps.duringPrompt = nullptr;
    } else {
      displayChange();
    }
    control.displayStateChanged(true);
    if (state.screensaverActive) control.leave(LeavePath::kPassword);
    steps.monitorList = {primary};
  }
}

// The clock coming up ends what would act behind it: an armed capture (its
// hotkey comes back) and, behind a password, an open tray menu and the
// settings window (its boxes would take the prompt's keys), and the front is
// checked at once; a minimised clock window comes back at the entry and at the
// next tick.
TEST_F(ScreensaverControlTest, TheClockComingUpEndsACaptureAndTheMenuAndUndoesAMinimise) {
  const auto has = [](const Log& log, const char* step) {
    return std::find(log.begin(), log.end(), step) != log.end();
  };
  for (const bool password : {false, true}) {
    SCOPED_TRACE(password);
    settings.passwordEnabled = password;
    steps.settingsVisible = true;
    control.setCaptureView(&steps);
    control.beginCapture();
    steps.minimised = true;
    steps.take();
    const int holdsBefore = steps.frontHolds;
    control.requestEntry(EntryPath::kIdle);
    const Log entry = steps.take();
    EXPECT_FALSE(state.hotkeyCaptureArmed);
    EXPECT_TRUE(has(entry, "overlay off"));
    EXPECT_TRUE(has(entry, "register 122"));
    EXPECT_EQ(has(entry, "close menus"), password);
    EXPECT_EQ(has(entry, "close settings"), password);
    EXPECT_EQ(steps.frontHolds - holdsBefore, password ? 1 : 0) << "the front checked at once";
    EXPECT_TRUE(has(entry, "restore clock"));
    control.plainKey('A');
    EXPECT_EQ(steps.pendingCapture, std::nullopt) << "a key at the clock is no capture";
    steps.minimised = true;
    tick();
    EXPECT_TRUE(has(steps.take(), "restore clock"));
    control.leave(LeavePath::kPassword);
    steps.settingsVisible = false;
  }
}

TEST_F(ScreensaverControlTest, CaptureTakesTheNextPlainKeyAndCompletesItLater) {
  const struct {
    const char* name;
    int key;
    bool viewClosesMeanwhile;
    Log completion;
  } cases[] = {
      // The key is registered before it is stored.
      {"settings open", 88, false, {"register 88", "name X键", "overlay off"}},
      {"a key without a name", 92, false, {"register 92", "name ", "overlay off"}},
      {"settings closed meanwhile", 65, true, {"register 65"}},
  };
  for (const auto& c : cases) {
    steps.settingsVisible = true;
    control.setCaptureView(&steps);
    file.writes.clear();
    steps.pendingCapture.reset();
    control.beginCapture();
    EXPECT_TRUE(state.hotkeyCaptureArmed);
    control.plainKey(c.key);
    EXPECT_FALSE(state.hotkeyCaptureArmed) << c.name;
    // The key's own call (the keyboard hook) only hands the capture on.
    EXPECT_EQ(steps.take(), (Log{"unregister all", "overlay on", "later 110"})) << c.name;
    EXPECT_EQ(file.writes, Log{}) << c.name;
    ASSERT_EQ(steps.pendingCapture, c.key) << c.name;

    if (c.viewClosesMeanwhile) {
      steps.settingsVisible = false;
      control.setCaptureView(nullptr);
    }
    control.completeCapture(*steps.pendingCapture);
    EXPECT_EQ(steps.take(), c.completion) << c.name;
    EXPECT_EQ(file.writes, Log{"自定义热键=" + std::to_string(c.key)}) << c.name;
    EXPECT_EQ(settings.hotkeyVk, c.key) << c.name;
    EXPECT_GE(steps.lastHotkeyId, 1);
    EXPECT_LE(steps.lastHotkeyId, 9999);

    // The capture is over: the next key is only activity.
    control.plainKey(66);
    EXPECT_EQ(steps.take(), Log{}) << c.name;
  }
}

// A key another program holds never becomes the hotkey: the one before the
// capture stays in the file and registered, the window says why. Esc cancels.
// The log says when the hotkey stops or starts working, once each time.
TEST_F(ScreensaverControlTest, ACapturedKeyHeldElsewhereOrEscLeavesTheHotkeyAsItWas) {
  const struct {
    const char* name;
    int key;
    Log completion;
    Log logLines;
  } cases[] = {
      {"held by another program",
       122,
       {"register 122", "register 88", "name X键", "overlay off", "refused F11键"},
       {"hotkey: F11键 (122) is held by another program; it does nothing",
        "hotkey: capture of F11键 refused", "hotkey: X键 (88) registered"}},
      {"Esc",
       27,
       {"name X键", "register 88", "overlay off"},
       {"hotkey: capture cancelled with Esc"}},
  };
  for (const auto& c : cases) {
    settings.hotkeyVk = 88;
    steps.heldElsewhere = {122};
    steps.settingsVisible = true;
    control.setCaptureView(&steps);
    control.beginCapture();
    control.plainKey(c.key);
    steps.take();
    file.writes.clear();
    steps.logLines.clear();
    control.completeCapture(*steps.pendingCapture);
    EXPECT_EQ(steps.take(), c.completion) << c.name;
    EXPECT_EQ(file.writes, Log{}) << c.name;
    EXPECT_EQ(settings.hotkeyVk, 88) << c.name;
    EXPECT_EQ(steps.shownTaken, false) << c.name;
    EXPECT_EQ(steps.logLines, c.logLines) << c.name;
  }
}

// The hotkey in the file is held elsewhere from the start: the window shows it
// when it gets the view, the log says it once, and the first registration
// that works (another program let go) says so too.
TEST_F(ScreensaverControlTest, AHotkeyHeldElsewhereIsShownAndLoggedOnce) {
  settings.hotkeyVk = 122;
  steps.heldElsewhere = {122};
  steps.settingsVisible = true;
  control.registerHotkeyAtStart(11211);
  control.setCaptureView(&steps);
  EXPECT_EQ(steps.shownTaken, true);
  EXPECT_TRUE(control.hotkeyTaken());
  control.beginCapture();
  control.plainKey(27);  // cancelled: F11 is tried again, still held
  control.completeCapture(*steps.pendingCapture);
  EXPECT_EQ(steps.shownTaken, true);
  EXPECT_EQ(steps.logLines, (Log{"hotkey: F11键 (122) is held by another program; it does nothing",
                                 "hotkey: capture cancelled with Esc"}));
  steps.heldElsewhere.clear();
  control.beginCapture();
  control.plainKey(27);
  control.completeCapture(*steps.pendingCapture);
  EXPECT_EQ(steps.shownTaken, false);
  EXPECT_EQ(steps.logLines.back(), "hotkey: F11键 (122) registered");
}

// config.ini read again while the program runs (Tessaly.scr /c changed it):
// the new hotkey works at once, a held one is shown and logged, and while the
// prompt or a capture keeps every hotkey away nothing is registered until
// they end (with the new key). The gate follows the switch read.
TEST_F(ScreensaverControlTest, ASettingsReloadRegistersTheNewHotkey) {
  const struct {
    const char* name;
    bool heldElsewhere;
    bool captureArmed;
    Log steps;
    bool shownTaken;
  } cases[] = {
      {"free key", false, false, {"name X键", "unregister all", "register 88"}, false},
      {"held key", true, false, {"name X键", "unregister all", "register 88"}, true},
      {"capture armed", false, true, {}, false},
      {"same key", false, false, {"name F11键"}, false},
  };
  for (const auto& c : cases) {
    settings.hotkeyVk = 122;
    steps.heldElsewhere.clear();
    steps.settingsVisible = true;
    control.setCaptureView(&steps);
    control.registerHotkeyAtStart(11211);
    if (c.captureArmed) control.beginCapture();
    steps.take();
    steps.logLines.clear();
    if (c.heldElsewhere) steps.heldElsewhere = {88};
    const bool sameKey = std::string_view(c.name) == "same key";
    if (!sameKey) settings.hotkeyVk = 88;
    control.settingsReloaded();
    EXPECT_EQ(steps.take(), c.steps) << c.name;
    EXPECT_EQ(steps.shownTaken, c.shownTaken) << c.name;
    EXPECT_EQ(steps.logLines,
              c.heldElsewhere ? Log{"hotkey: X键 (88) is held by another program; it does nothing"}
                              : Log{})
        << c.name;
    if (c.captureArmed) {
      control.plainKey(27);
      control.completeCapture(*steps.pendingCapture);
      EXPECT_EQ(steps.take(), (Log{"later 110", "name X键", "register 88", "overlay off"}))
          << c.name;
    }
  }
}

TEST_F(ScreensaverControlTest, ASettingsReloadDuringThePromptWaitsForItAndMovesTheGate) {
  settings.passwordEnabled = true;
  clockUp();
  steps.foreground = true;
  steps.duringPrompt = [&] {
    settings.hotkeyVk = 88;
    control.settingsReloaded();
  };
  jump(4);
  const Log taken = steps.take();
  EXPECT_EQ(std::count(taken.begin(), taken.end(), "register 88"), 1);
  EXPECT_EQ(std::find(taken.begin(), taken.end(), "register 88") -
                std::find(taken.begin(), taken.end(), "prompt closed"),
            1)
      << "registered only once the prompt closed";
  EXPECT_EQ(steps.gateClosed, true);
  // The switch turned off in the file while the clock is up: the gate opens.
  settings.passwordEnabled = false;
  control.settingsReloaded();
  EXPECT_EQ(steps.gateClosed, false);
}

// The settings window closed while waiting for a key: no later key becomes
// the hotkey, and the hotkey the capture took away comes back, whether the
// next key or the next tick notices first.
TEST_F(ScreensaverControlTest, ACaptureEndsWithItsSettingsWindow) {
  for (const bool keyFirst : {true, false}) {
    steps.settingsVisible = true;
    control.setCaptureView(&steps);
    control.beginCapture();
    steps.take();
    steps.settingsVisible = false;
    control.setCaptureView(nullptr);
    if (keyFirst) {
      control.plainKey('A');
    } else {
      tick();
    }
    EXPECT_FALSE(state.hotkeyCaptureArmed) << keyFirst;
    EXPECT_EQ(steps.pendingCapture, std::nullopt) << keyFirst;
    EXPECT_EQ(steps.take().front(), "register 122") << keyFirst;
    control.plainKey('B');
    EXPECT_EQ(steps.pendingCapture, std::nullopt) << keyFirst;
    EXPECT_TRUE(file.writes.empty() || file.writes.back().rfind("自定义热键", 0) != 0);
  }
}

// 是否密码 changed by another process (Tessaly.scr /c) or in the file reaches
// the gate's next decision; an absent key leaves the switch as it was.
TEST_F(ScreensaverControlTest, ThePasswordSwitchIsReadFromTheFileAtEachDecision) {
  const struct {
    const char* name;
    bool inMemory;
    std::optional<std::string> inFile;
    bool asks;
  } cases[] = {
      {"turned on in the file", false, "真", true},
      {"turned off in the file", true, "假", false},
      {"absent, on in memory", true, std::nullopt, true},
      {"absent, off in memory", false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    file = testing::FakeSettingsFile{};
    if (c.inFile) file.write("是否密码", *c.inFile);
    settings.passwordEnabled = c.inMemory;
    state.screensaverActive = false;
    control.enter(EntryPath::kTrayMenu);
    EXPECT_EQ(control.keysLocked(), c.asks) << "the keyboard hook's state";
    EXPECT_EQ(steps.gateClosed, c.asks) << "what the hook's thread was told";
    steps.foreground = true;
    steps.duringPrompt = [&] {
      EXPECT_EQ(steps.gateClosed, true) << "the open prompt closes the gate";
      control.passwordRefused();
    };
    steps.take();
    jump(4);
    const Log log = steps.take();
    const bool asked = std::find(log.begin(), log.end(), "prompt") != log.end();
    EXPECT_EQ(asked, c.asks);
    EXPECT_EQ(state.screensaverActive, c.asks) << "only motion without a password leaves";

    // The hotkey: refused over a locked clock, read again at the press.
    state.screensaverActive = true;
    state.pageLoaded = true;
    if (c.inFile) settings.passwordEnabled = !c.asks;  // memory behind the file
    control.toggle();
    EXPECT_EQ(state.screensaverActive, c.asks);
    if (state.screensaverActive) control.leave(LeavePath::kMotion);
    EXPECT_EQ(steps.gateClosed, false) << "the clock is down";
    steps.take();
  }
}

// The front is held at the ticks of a closed gate whose clock is seen, and
// nowhere else: a clock without a password leaves other windows alone.
TEST_F(ScreensaverControlTest, TheFrontIsHeldOnlyWhileTheGateIsClosedAndTheClockSeen) {
  const struct {
    const char* what;
    bool up;
    bool password;
    bool displayOff;
    bool held;
  } cases[] = {
      {"up behind a password", true, true, false, true},
      {"up without a password", true, false, false, false},
      {"down, password on", false, true, false, false},
      {"up behind a password, display off", true, true, true, false},
  };
  for (const auto& c : cases) {
    file = testing::FakeSettingsFile{};
    file.write("是否密码", c.password ? "真" : "假");
    settings.passwordEnabled = c.password;
    state.screensaverActive = c.up;
    control.displayStateChanged(!c.displayOff);
    steps.frontHeld = false;
    steps.foreground = true;
    tick();
    EXPECT_EQ(steps.frontHeld, c.held) << c.what;
    control.displayStateChanged(true);
  }
}

// One line when a reason starts holding the entry back and one when it ends,
// not one a tick; each entry and leave with its way.
TEST_F(ScreensaverControlTest, TheLogGetsEachHoldBackReasonOnceAndEachEntryAndLeave) {
  steps.scene.displayRequired = true;  // a video plays in a window
  tick(5);
  steps.scene.displayRequired = false;
  steps.scene.notification = NotificationState::kRunningD3dFullScreen;  // then a game
  tick(3);
  steps.scene.notification = NotificationState::kAcceptsNotifications;
  tick(2);
  ASSERT_TRUE(state.screensaverActive);
  jump(4);
  ASSERT_FALSE(state.screensaverActive);
  control.requestEntry(EntryPath::kTrayMenu);
  control.leave(LeavePath::kPassword);
  const std::vector<std::string> expected{
      "hold-back starts: a program keeps the display on (全屏免打扰)",
      "hold-back ends: a program keeps the display on (全屏免打扰)",
      "hold-back starts: another program full screen (全屏免打扰)",
      "hold-back ends: another program full screen (全屏免打扰)",
      "entry: idle",
      "leave: motion",
      "entry: tray menu",
      "leave: password",
  };
  EXPECT_EQ(steps.logLines, expected);
}

}  // namespace
}  // namespace tessaly
