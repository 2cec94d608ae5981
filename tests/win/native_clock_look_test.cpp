// The drawn clock's date line and night dimming: the line lights the rows the
// shared rule gives it and nothing while off; inside the night window the
// cards are drawn at the night's brightness.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "nativeclock/date_line.h"
#include "nativeclock/native_clock_win.h"
#include "tests/win/shadow_gui_support.h"
#include "tests/win/test_window.h"

namespace tessaly {
namespace {

constexpr int kWidth = 800, kHeight = 600;

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The brightest channel within rows [top, bottom) of the view.
int brightest(HWND view, int top, int bottom) {
  HDC dc = GetDC(view);
  int most = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, kHeight); y += 2) {
    for (int x = 0; x < kWidth; x += 2) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c != CLR_INVALID)
        most = std::max({most, int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c))});
    }
  }
  ReleaseDC(view, dc);
  return most;
}

class NativeClockLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TESSALY_REQUIRE_DISPLAY();
    host_ = testing::createTestWindow(L"TessalyTestLookHost", DefWindowProcW, WS_POPUP | WS_VISIBLE,
                                      kWidth, kHeight, nullptr);
    ASSERT_TRUE(host_);
    SetWindowPos(host_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  void TearDown() override {
    if (host_) DestroyWindow(host_);
  }
  HWND show(NativeClockView& view, const NativeClockLook& look) {
    RECT area{0, 0, kWidth, kHeight};
    if (!view.create(host_, area, look)) return nullptr;
    UpdateWindow(view.hwnd());
    pump();
    return view.hwnd();
  }
  static int minuteNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now.wHour * 60 + now.wMinute;
  }
  HWND host_ = nullptr;
};

TEST_F(NativeClockLookTest, TheDateLineLightsItsRowsUnderTheCardsOnlyWhenOn) {
  const flipclock::LineBox line = flipclock::dateLineBox(kWidth, kHeight, true);
  const flipclock::CardBox last = flipclock::layoutCards(kWidth, kHeight, true).back();
  ASSERT_GT(line.height, 10);
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    NativeClockView view;
    const HWND shown = show(view, {true, 1.2, true, false, on, {}});
    ASSERT_TRUE(shown);
    EXPECT_EQ(brightest(shown, line.top, line.top + line.height) > 60, on);
    // Nothing between the cards and the line, nor below it.
    EXPECT_EQ(brightest(shown, last.top + last.size + 1, line.top - 2), 0);
    EXPECT_EQ(brightest(shown, line.top + line.height + 2, kHeight), 0);
  }
}

TEST_F(NativeClockLookTest, InsideTheNightWindowTheCardsTakeTheNightBrightness) {
  const flipclock::CardBox card = flipclock::layoutCards(kWidth, kHeight, true).front();
  const int minute = minuteNow();
  const struct {
    const char* name;
    flipclock::NightDimming night;
    bool dim;
  } cases[] = {
      {"inside the window", {true, minute, (minute + 3) % 1440, 10}, true},
      {"outside it", {true, (minute + 3) % 1440, (minute + 6) % 1440, 10}, false},
      {"dimming off", {false, minute, (minute + 3) % 1440, 10}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NativeClockView view;
    const HWND shown = show(view, {true, 1.2, true, false, false, c.night});
    ASSERT_TRUE(shown);
    // The digits' grey: about 188 x 1.2 by day, 188 x 0.4 at night.
    const int most = brightest(shown, card.top, card.top + card.size);
    if (c.dim) {
      EXPECT_LT(most, 100);
      EXPECT_GT(most, 40);
    } else {
      EXPECT_GT(most, 200);
    }
  }
}

}  // namespace
}  // namespace tessaly
