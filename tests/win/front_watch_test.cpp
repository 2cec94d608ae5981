// The front watch's look at the screen: whether anything lies over any part
// of a guarded full-screen window's monitor, whose the foreground is, and
// putting the clock back on top without the foreground.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "base/handles_win.h"
#include "base/pump_win.h"
#include "gate/front_watch_win.h"
#include "tests/win/test_window.h"

namespace tessaly {
namespace {

HWND popup(DWORD exStyle, int x, int y, int width, int height) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = L"TessalyFrontTest";
  RegisterClassW(&wc);
  return CreateWindowExW(exStyle, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, x, y, width, height,
                         nullptr, nullptr, wc.hInstance, nullptr);
}

// The "clock" is the one guarded window; every other window counts as another
// program's.
class OneClock final : public FrontWatch::Guarded {
 public:
  HWND clock = nullptr;
  std::vector<HWND> fullScreenWindows() override { return {clock}; }
  bool isOurs(HWND window) override { return window == clock; }
  void raiseOurWindows() override {
    SetWindowPos(clock, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
};

TEST(FrontWatch, APopUpOverACornerOfTheClockIsSeenAndCoveredAgainWithoutTheForeground) {
  OneClock guarded;
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  UniqueWindow clock(popup(WS_EX_TOPMOST, 0, 0, width, height));
  ASSERT_TRUE(clock);
  guarded.clock = clock.get();
  FrontWatch watch(guarded);
  waitPumpingMessages(50);
  EXPECT_TRUE(watch.look().everyMonitorHeld) << "the clock alone";

  // Another topmost window over the clock's bottom-right corner, far from
  // its middle, in the foreground.
  UniqueWindow other(popup(WS_EX_TOPMOST, width - 200, height - 120, 200, 120));
  ASSERT_TRUE(other);
  ASSERT_TRUE(testing::takeForeground(other.get())) << "the test could not take the foreground";
  waitPumpingMessages(50);
  FrontLook look = watch.look();
  EXPECT_FALSE(look.everyMonitorHeld) << "the pop-up over the corner";
  EXPECT_EQ(FrontWatch::windowShownAt({width / 2, height / 2}), clock.get())
      << "the middle alone would have missed it";
  EXPECT_EQ(look.foreground, ForegroundOwner::kSameLevel) << "a window that takes no gate keys";

  EXPECT_EQ(holdFront(watch), FrontOutcome::kTakenBack);
  look = watch.look();
  EXPECT_TRUE(look.everyMonitorHeld) << "the clock on top again";
  EXPECT_EQ(GetForegroundWindow(), other.get()) << "the foreground was not asked for";

  // A click-through overlay above everything takes no input: passed over.
  UniqueWindow overlay(
      popup(WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT, 0, 0, width, height));
  ASSERT_TRUE(overlay);
  SetLayeredWindowAttributes(overlay.get(), 0, 40, LWA_ALPHA);
  waitPumpingMessages(50);
  EXPECT_TRUE(watch.look().everyMonitorHeld);
  // A clock smaller than its monitor leaves the rest to whatever is there.
  SetWindowPos(clock.get(), nullptr, 0, 0, width / 2, height, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_FALSE(watch.look().everyMonitorHeld);
}

// Whose the foreground is: the gate's own window, another window of a
// process at our level (this one), or none.
TEST(FrontWatch, TheForegroundsOwnerIsJudgedByItsProcesssIntegrityLevel) {
  UniqueWindow window(popup(0, 0, 0, 100, 100));
  ASSERT_TRUE(window);
  EXPECT_EQ(FrontWatch::ownerOf(nullptr, false), ForegroundOwner::kNone);
  EXPECT_EQ(FrontWatch::ownerOf(window.get(), true), ForegroundOwner::kOurs);
  EXPECT_EQ(FrontWatch::ownerOf(window.get(), false), ForegroundOwner::kSameLevel);
  // A window handle that names no window.
  UniqueWindow gone(popup(0, 0, 0, 10, 10));
  const HWND stale = gone.get();
  gone.reset();
  EXPECT_EQ(FrontWatch::ownerOf(stale, false), ForegroundOwner::kUnknown);
}

}  // namespace
}  // namespace tessaly
