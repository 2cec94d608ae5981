// The tray icon's decisions: which clicks count, when it ignores the user, and
// the path of the exit sweep.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tray/tray_logic.h"

namespace tessaly {
namespace {

// Windows sends a double-click as down, up, double-click, up, so one double-click also yields
// left-click events around it. The button-down rows must map to kNone, or a single press and
// release would count twice.
TEST(TrayEvents, OnlyReleasesDoubleClicksAndTheMenuKeyCount) {
  const std::pair<unsigned, TrayEvent> cases[] = {
      {0x0202, TrayEvent::kLeftClick},    // WM_LBUTTONUP
      {0x0203, TrayEvent::kDoubleClick},  // WM_LBUTTONDBLCLK
      {0x0205, TrayEvent::kRightClick},   // WM_RBUTTONUP
      {0x007B, TrayEvent::kRightClick},   // WM_CONTEXTMENU
      {0x0200, TrayEvent::kNone},         // WM_MOUSEMOVE
      {0x0201, TrayEvent::kNone},         // WM_LBUTTONDOWN
      {0x0204, TrayEvent::kNone},         // WM_RBUTTONDOWN
      {0x0206, TrayEvent::kNone},         // WM_RBUTTONDBLCLK
      {0x0208, TrayEvent::kNone},         // WM_MBUTTONUP
  };
  // A failure prints the message in decimal, for example 514 for 0x0202.
  for (const auto& [message, event] : cases) EXPECT_EQ(trayEventOf(message), event) << message;
}

// The password matters only while the clock is active: the same right click gives kNothing for
// active with a password, but kPopUpMenu once either flag is false. A left click leads to kNothing
// in both states listed.
TEST(TrayActions, IgnoresEverythingWhileTheClockIsUpBehindAPassword) {
  struct Case {
    TrayEvent event;
    bool active;
    bool password;
    TrayAction action;
  };
  const Case cases[] = {
      {TrayEvent::kRightClick, true, true, TrayAction::kNothing},
      {TrayEvent::kDoubleClick, true, true, TrayAction::kNothing},
      {TrayEvent::kLeftClick, true, true, TrayAction::kNothing},
      // Active without a password: the menu still opens; the double-click is
      // passed on and refused by the entry's own guard.
      {TrayEvent::kRightClick, true, false, TrayAction::kPopUpMenu},
      {TrayEvent::kDoubleClick, true, false, TrayAction::kEnterByDoubleClick},
      // Idle, with or without a password.
      {TrayEvent::kRightClick, false, true, TrayAction::kPopUpMenu},
      {TrayEvent::kDoubleClick, false, true, TrayAction::kEnterByDoubleClick},
      {TrayEvent::kDoubleClick, false, false, TrayAction::kEnterByDoubleClick},
      {TrayEvent::kLeftClick, false, false, TrayAction::kNothing},
      {TrayEvent::kNone, false, false, TrayAction::kNothing},
  };
  for (const Case& c : cases) {
    // The cast prints the event as its number, and the two flags print as 0 or 1, which together
    // identify the failing row.
    EXPECT_EQ(trayActionFor(c.event, c.active, c.password), c.action)
        << static_cast<int>(c.event) << " active " << c.active << " password " << c.password;
  }
}

TEST(TrayMenu, OpensFivePixelsUpAndLeftOfTheCursor) {
  const MenuAnchor a = trayMenuAnchor(1909, 1070);
  EXPECT_EQ(a.x, 1904);
  EXPECT_EQ(a.y, 1065);
}

// Collects the points in the order the callback receives them, so the tests can check the path and
// not just the set of points.
std::vector<std::pair<int, int>> sweep(int width, int height) {
  std::vector<std::pair<int, int>> points;
  forEachSweepPoint(width, height, [&](int x, int y) { points.emplace_back(x, y); });
  return points;
}

// Coordinates start at 2 and step by 2 up to and including the size: width 5 gives x = 2 and 4,
// width 200 ends on 200 itself.
TEST(TraySweep, VisitsEverySecondPixelRowByRow) {
  EXPECT_EQ(sweep(5, 4), (std::vector<std::pair<int, int>>{{2, 2}, {4, 2}, {2, 4}, {4, 4}}));
  const auto toolbar = sweep(200, 40);
  // 100 columns times 20 rows. This must stop the test on failure, since the lines below index
  // into the vector.
  ASSERT_EQ(toolbar.size(), 2000u);
  EXPECT_EQ(toolbar.front(), std::make_pair(2, 2));
  EXPECT_EQ(toolbar[99], std::make_pair(200, 2)) << "a whole row before the next";
  EXPECT_EQ(toolbar[100], std::make_pair(2, 4));
  EXPECT_EQ(toolbar.back(), std::make_pair(200, 40));
  // A side shorter than 2 has no room for the first point, so nothing is visited however long the
  // other side is.
  EXPECT_TRUE(sweep(1, 40).empty());
  EXPECT_TRUE(sweep(200, 1).empty());
  EXPECT_TRUE(sweep(0, 0).empty());
}

}  // namespace
}  // namespace tessaly
