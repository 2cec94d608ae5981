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
  void lockWindows() override { done.push_back("lock"); }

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
  }
  return "?";
}

TEST(FrontWatch, AnotherProgramInFrontIsCoveredAgainOrWindowsIsLocked) {
  using D = DesktopPlace;
  const FrontLook ours{true, true, D::kShown};
  const FrontLook oursNoDesktops{true, true, D::kUnknown};
  const FrontLook foregroundTheirs{false, true, D::kShown};
  const FrontLook middleTheirs{false, false, D::kShown};
  const FrontLook middleTheirsForegroundOurs{true, false, D::kShown};
  const FrontLook otherDesktop{false, false, D::kElsewhere};
  const FrontLook otherDesktopNoManager{false, false, D::kUnknown};
  const FrontLook coveredKeyboardTheirs{false, true, D::kShown};
  const struct {
    const char* what;
    std::vector<FrontLook> looks;
    bool moveWorks;
    FrontOutcome outcome;
    std::vector<std::string> done;
  } cases[] = {
      {"all ours", {ours}, true, FrontOutcome::kHeld, {"look"}},
      {"all ours, no virtual desktops to ask",
       {oursNoDesktops},
       true,
       FrontOutcome::kHeld,
       {"look"}},
      {"a notification took the foreground, the clock still shows",
       {foregroundTheirs, coveredKeyboardTheirs},
       true,
       FrontOutcome::kTakenBack,
       {"look", "raise", "look"}},
      {"a topmost pop-up over the clock, covered again",
       {middleTheirs, coveredKeyboardTheirs},
       true,
       FrontOutcome::kTakenBack,
       {"look", "raise", "look"}},
      {"a window over the clock that stays over it",
       {middleTheirsForegroundOurs, middleTheirsForegroundOurs},
       true,
       FrontOutcome::kLocked,
       {"look", "raise", "look", "lock"}},
      {"another virtual desktop shown, the clock moved to it",
       {otherDesktop, coveredKeyboardTheirs},
       true,
       FrontOutcome::kTakenBack,
       {"look", "move", "raise", "look"}},
      {"another virtual desktop shown, the move refused",
       {otherDesktop},
       false,
       FrontOutcome::kLocked,
       {"look", "move", "lock"}},
      {"moved, but the desktop shown is still another",
       {otherDesktop, otherDesktop},
       true,
       FrontOutcome::kLocked,
       {"look", "move", "raise", "look", "lock"}},
      {"another desktop shown where none can be asked about",
       {otherDesktopNoManager, otherDesktopNoManager},
       true,
       FrontOutcome::kLocked,
       {"look", "raise", "look", "lock"}},
  };
  for (const auto& c : cases) {
    FakeSurface surface;
    surface.looks = c.looks;
    surface.moveWorks = c.moveWorks;
    EXPECT_STREQ(name(holdFront(surface)), name(c.outcome)) << c.what;
    EXPECT_EQ(surface.done, c.done) << c.what;
  }
}

}  // namespace
}  // namespace tessaly
