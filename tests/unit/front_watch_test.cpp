// The front check of a closed gate: what is looked at, what is put back, and
// when Windows is locked instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gate/front_watch.h"

namespace tessaly {
namespace {

// Answers the looks in order (the last one again when they run out) and
// records what was done.
class FakeSurface final : public FrontSurface {
 public:
  std::vector<FrontLook> looks;
  bool moveWorks = true;
  bool lockWorks = true;
  std::vector<std::string> done;

  FrontLook look() override {
    done.push_back("look");
    const FrontLook l = looks.at(std::min(next_, looks.size() - 1));
    ++next_;
    return l;
  }
  bool moveToShownDesktop() override {
    done.push_back("move");
    return moveWorks;
  }
  void raiseOurWindows() override { done.push_back("raise"); }
  bool lockWindows(LockReason reason) override {
    switch (reason) {
      case LockReason::kCovered:
        done.push_back("lock: covered");
        break;
      case LockReason::kHigherInFront:
        done.push_back("lock: higher in front");
        break;
      case LockReason::kUnseenInput:
        done.push_back("lock: unseen input");
        break;
    }
    return lockWorks;
  }

 private:
  std::size_t next_ = 0;
};

const char* name(FrontOutcome outcome) {
  switch (outcome) {
    case FrontOutcome::kHeld:
      return "held";
    case FrontOutcome::kTakenBack:
      return "taken back";
    case FrontOutcome::kLocked:
      return "locked";
    case FrontOutcome::kLockFailed:
      return "lock failed";
  }
  return "?";
}

TEST(FrontWatch, KeysNoHookSeesLockWindowsAtOnceOnlyWhileTheGateIsClosed) {
  using F = ForegroundOwner;
  const struct {
    F foreground;
    bool unseenInput;
    bool lockedWhenClosed;
  } cases[] = {
      {F::kNone, false, false},  {F::kOurs, false, false},    {F::kSameLevel, false, false},
      {F::kHigher, false, true}, {F::kUnknown, false, true},  {F::kNone, true, true},
      {F::kOurs, true, true},    {F::kSameLevel, true, true}, {F::kHigher, true, true},
      {F::kUnknown, true, true},
  };
  for (const auto& c : cases) {
    const std::string what = "foreground " + std::to_string(static_cast<int>(c.foreground)) +
                             (c.unseenInput ? ", unseen input" : "");
    EXPECT_EQ(lockAtOnce(true, c.foreground, c.unseenInput), c.lockedWhenClosed) << what;
    EXPECT_FALSE(lockAtOnce(false, c.foreground, c.unseenInput)) << what << ", gate open";
  }
}

TEST(FrontWatch, AnotherProgramInFrontIsCoveredAgainOrWindowsIsLocked) {
  using D = DesktopPlace;
  using F = ForegroundOwner;
  const FrontLook ours{F::kOurs, true, D::kShown};
  const FrontLook oursNoDesktops{F::kOurs, true, D::kUnknown};
  const FrontLook foregroundTheirs{F::kSameLevel, true, D::kShown};
  const FrontLook noForeground{F::kNone, true, D::kShown};
  const FrontLook edgeTheirs{F::kSameLevel, false, D::kShown};
  const FrontLook edgeTheirsForegroundOurs{F::kOurs, false, D::kShown};
  const FrontLook otherDesktop{F::kSameLevel, false, D::kElsewhere};
  const FrontLook otherDesktopNoManager{F::kSameLevel, false, D::kUnknown};
  const FrontLook elevatedInFront{F::kHigher, true, D::kShown};
  const FrontLook unknownInFront{F::kUnknown, false, D::kShown};
  const FrontLook unseenInput{F::kOurs, true, D::kShown, true};
  const struct {
    const char* what;
    std::vector<FrontLook> looks;
    bool moveWorks;
    bool lockWorks;
    FrontOutcome outcome;
    std::vector<std::string> done;
  } cases[] = {
      {"all ours", {ours}, true, true, FrontOutcome::kHeld, {"look"}},
      {"all ours, no virtual desktops to ask",
       {oursNoDesktops},
       true,
       true,
       FrontOutcome::kHeld,
       {"look"}},
      {"a notification took the foreground, the clock still shows",
       {foregroundTheirs, foregroundTheirs},
       true,
       true,
       FrontOutcome::kTakenBack,
       {"look", "raise", "look"}},
      {"nothing in front between two activations",
       {noForeground, noForeground},
       true,
       true,
       FrontOutcome::kTakenBack,
       {"look", "raise", "look"}},
      {"a pop-up over a corner, covered again",
       {edgeTheirs, foregroundTheirs},
       true,
       true,
       FrontOutcome::kTakenBack,
       {"look", "raise", "look"}},
      {"a window over an edge that stays over it",
       {edgeTheirsForegroundOurs, edgeTheirsForegroundOurs},
       true,
       true,
       FrontOutcome::kLocked,
       {"look", "raise", "look", "lock: covered"}},
      {"another virtual desktop shown, the clock moved to it",
       {otherDesktop, foregroundTheirs},
       true,
       true,
       FrontOutcome::kTakenBack,
       {"look", "move", "raise", "look"}},
      {"another virtual desktop shown, the move refused",
       {otherDesktop},
       false,
       true,
       FrontOutcome::kLocked,
       {"look", "move", "lock: covered"}},
      {"moved, but the desktop shown is still another",
       {otherDesktop, otherDesktop},
       true,
       true,
       FrontOutcome::kLocked,
       {"look", "move", "raise", "look", "lock: covered"}},
      {"another desktop shown where none can be asked about",
       {otherDesktopNoManager, otherDesktopNoManager},
       true,
       true,
       FrontOutcome::kLocked,
       {"look", "raise", "look", "lock: covered"}},
      {"an elevated window in front, though the clock shows",
       {elevatedInFront},
       true,
       true,
       FrontOutcome::kLocked,
       {"look", "lock: higher in front"}},
      {"a window of a process that cannot be asked in front",
       {unknownInFront},
       true,
       true,
       FrontOutcome::kLocked,
       {"look", "lock: higher in front"}},
      {"input the hooks did not see",
       {unseenInput},
       true,
       true,
       FrontOutcome::kLocked,
       {"look", "lock: unseen input"}},
      {"an elevated window in front, locking refused",
       {elevatedInFront},
       true,
       false,
       FrontOutcome::kLockFailed,
       {"look", "lock: higher in front"}},
      {"a window over an edge, locking refused",
       {edgeTheirs, edgeTheirs},
       true,
       false,
       FrontOutcome::kLockFailed,
       {"look", "raise", "look", "lock: covered"}},
  };
  for (const auto& c : cases) {
    FakeSurface surface;
    surface.looks = c.looks;
    surface.moveWorks = c.moveWorks;
    surface.lockWorks = c.lockWorks;
    EXPECT_STREQ(name(holdFront(surface)), name(c.outcome)) << c.what;
    EXPECT_EQ(surface.done, c.done) << c.what;
  }
}

// A monitor is held when nothing of another program that takes input lies
// over any part of it above the first of our windows that covers it whole.
TEST(FrontWatch, AMonitorIsHeldOverItsWholeRectangleNotOnePoint) {
  const Rect monitor{0, 0, 1920, 1080};
  const StackedWindow clock{{0, 0, 1920, 1080}, true};
  const StackedWindow prompt{{835, 462, 250, 155}, true};
  const struct {
    const char* what;
    std::vector<StackedWindow> topToBottom;
    bool held;
  } cases[] = {
      {"the clock alone", {clock}, true},
      {"the prompt above the clock", {prompt, clock}, true},
      {"a clock larger than the monitor", {{{-8, -8, 1936, 1096}, true}}, true},
      {"a notification in the bottom-right corner", {{{1560, 900, 360, 180}, false}, clock}, false},
      {"one pixel of a window over the left edge", {{{-300, 500, 301, 40}, false}, clock}, false},
      {"a window on the next monitor, touching the edge",
       {{{1920, 0, 800, 600}, false}, clock},
       true},
      {"a window of no size", {{{100, 100, 0, 0}, false}, clock}, true},
      {"another program's window below the clock", {clock, {{0, 0, 400, 300}, false}}, true},
      {"another program's window between the prompt and the clock",
       {prompt, {{0, 0, 400, 300}, false}, clock},
       false},
      {"ours covers part only: what lies under the rest shows",
       {{{0, 0, 960, 1080}, true}, {{1000, 10, 100, 100}, false}, clock},
       false},
      {"none of ours on it", {{{0, 0, 400, 300}, false}}, false},
      {"nothing at all", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(monitorHeld(monitor, c.topToBottom), c.held) << c.what;
}

}  // namespace
}  // namespace tessaly
