// The front watch's look at the screen: what is shown at the middle of a
// guarded full-screen window, and putting it back on top without the
// foreground.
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

TEST(FrontWatch, ATopmostPopUpOverTheClockIsSeenAndCoveredAgainWithoutTheForeground) {
  OneClock guarded;
  UniqueWindow clock(popup(WS_EX_TOPMOST, 0, 0, 800, 600));
  ASSERT_TRUE(clock);
  guarded.clock = clock.get();
  FrontWatch watch(guarded);
  waitPumpingMessages(50);
  EXPECT_TRUE(watch.look().everyMiddleOurs) << "the clock alone";

  // Another topmost window over the clock's middle, in the foreground.
  UniqueWindow other(popup(WS_EX_TOPMOST, 300, 200, 200, 200));
  ASSERT_TRUE(other);
  ASSERT_TRUE(testing::takeForeground(other.get())) << "the test could not take the foreground";
  waitPumpingMessages(50);
  FrontLook look = watch.look();
  EXPECT_FALSE(look.everyMiddleOurs) << "the pop-up over the middle";
  EXPECT_FALSE(look.foregroundOurs);

  EXPECT_EQ(holdFront(watch), FrontOutcome::kTakenBack);
  look = watch.look();
  EXPECT_TRUE(look.everyMiddleOurs) << "the clock on top again";
  EXPECT_EQ(GetForegroundWindow(), other.get()) << "the foreground was not asked for";

  // A click-through overlay above everything takes no key: passed over.
  UniqueWindow overlay(popup(WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT, 0, 0, 800, 600));
  ASSERT_TRUE(overlay);
  SetLayeredWindowAttributes(overlay.get(), 0, 40, LWA_ALPHA);
  waitPumpingMessages(50);
  EXPECT_TRUE(watch.look().everyMiddleOurs);
  // A hidden clock shows nothing at its middle that is ours.
  ShowWindow(clock.get(), SW_HIDE);
  EXPECT_FALSE(watch.look().everyMiddleOurs);
}

}  // namespace
}  // namespace tessaly
