// The drawn clock with the drift against burn-in: its cards sit where the
// layout puts them, moved by the path's offset of the minute, and stay put
// without the drift.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>

#include "nativeclock/burn_in_drift.h"
#include "nativeclock/native_clock_win.h"
#include "tests/win/shadow_gui_support.h"
#include "tests/win/test_window.h"

namespace tessaly {
namespace {

std::int64_t minuteNow() {
  using namespace std::chrono;
  return duration_cast<minutes>(system_clock::now().time_since_epoch()).count();
}

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The first lit pixel on the screen along a row (x grows) or a column (y
// grows) of the view: the first card's outer edge.
int firstLit(HWND view, bool alongRow, int fixed, int limit) {
  HDC dc = GetDC(view);
  int found = -1;
  for (int i = 0; i < limit && found < 0; ++i) {
    const COLORREF c = alongRow ? GetPixel(dc, i, fixed) : GetPixel(dc, fixed, i);
    if (c != CLR_INVALID && (GetRValue(c) | GetGValue(c) | GetBValue(c)) != 0) found = i;
  }
  ReleaseDC(view, dc);
  return found;
}

TEST(NativeClockDrift, CardsMoveByThePathsOffsetOnlyWithTheDriftOn) {
  TESSALY_REQUIRE_DISPLAY();
  constexpr int kWidth = 800, kHeight = 600;
  HWND host = testing::createTestWindow(L"TessalyTestDriftHost", DefWindowProcW,
                                        WS_POPUP | WS_VISIBLE, kWidth, kHeight, nullptr);
  ASSERT_TRUE(host);
  SetWindowPos(host, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const flipclock::CardBox box = flipclock::layoutCards(kWidth, kHeight, true).front();

  struct Edge {
    int left, top;
  };
  auto edgesWith = [&](bool drift, std::int64_t& minute) {
    NativeClockView view;
    Edge edge{-1, -1};
    for (int attempt = 0; attempt < 3; ++attempt) {  // again if a minute turned meanwhile
      minute = minuteNow();
      RECT area{0, 0, kWidth, kHeight};
      if (!view.create(host, area, {true, 1.2, true, drift, false, {}})) return edge;
      UpdateWindow(view.hwnd());
      pump();
      // Rows and columns across the card's straight edges, clear of the rounded corners.
      edge = {firstLit(view.hwnd(), true, box.top + box.size * 3 / 4, kWidth),
              firstLit(view.hwnd(), false, box.left + box.size / 2, kHeight)};
      if (minuteNow() == minute) break;
    }
    return edge;
  };

  std::int64_t minute = 0;
  const Edge still = edgesWith(false, minute);
  ASSERT_GE(still.left, 0);
  ASSERT_GE(still.top, 0);
  EXPECT_LE(std::abs(still.left - box.left), 1);
  EXPECT_LE(std::abs(still.top - box.top), 1);

  const Edge moved = edgesWith(true, minute);
  const flipclock::DriftOffset offset = flipclock::driftOffset(kWidth, kHeight, minute);
  EXPECT_EQ(moved.left - still.left, offset.x);
  EXPECT_EQ(moved.top - still.top, offset.y);
  DestroyWindow(host);
}

}  // namespace
}  // namespace tessaly
