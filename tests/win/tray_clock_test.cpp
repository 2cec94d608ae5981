// Tessaly.scr /s steps aside only for a tray program's clock that is up.
#include <gtest/gtest.h>
#include <windows.h>

#include "base/handles_win.h"
#include "display/clock_window_win.h"
#include "scr/tray_clock_win.h"
#include "test_window.h"

namespace tessaly {
namespace {

// Takes one window of the clock's class through absent, hidden, shown and hidden again, and asks
// trayClockUp at each stage. ShowWindow takes effect before it returns, so no message loop is
// needed.
TEST(TrayClock, UpOnlyWhileTheTrayProgramsClockWindowIsShown) {
  EXPECT_FALSE(trayClockUp()) << "no tray program";
  UniqueWindow clock(testing::createTestWindow(ClockWindow::className(), DefWindowProcW, WS_POPUP,
                                               200, 100, nullptr));
  ASSERT_TRUE(clock);
  EXPECT_FALSE(trayClockUp()) << "the tray program idle, its window hidden";
  ShowWindow(clock.get(), SW_SHOWNOACTIVATE);
  EXPECT_TRUE(trayClockUp()) << "the clock up";
  ShowWindow(clock.get(), SW_HIDE);
  EXPECT_FALSE(trayClockUp()) << "the clock gone again";
}

TEST(TrayClock, OtherWindowsOfTheProgramDoNotCount) {
  // Visible from creation, so that only its class sets it apart from the clock window that counts
  // when shown.
  UniqueWindow backdrop(testing::createTestWindow(L"TessalyBackdropWindow", DefWindowProcW,
                                                  WS_POPUP | WS_VISIBLE, 200, 100, nullptr));
  ASSERT_TRUE(backdrop);
  EXPECT_FALSE(trayClockUp());
}

}  // namespace
}  // namespace tessaly
