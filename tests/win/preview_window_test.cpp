// The preview child of the Screen Saver dialog: it covers the host window's
// client area, draws the clock there, and ends the run when the host goes.
#include <gtest/gtest.h>
#include <windows.h>

#include "config/settings.h"
#include "scr/preview_window_win.h"
#include "tests/win/shadow_gui_support.h"
#include "tests/win/test_window.h"

namespace tessaly {
namespace {

bool quitPosted() {
  MSG msg;
  bool quit = false;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) quit = true;
    DispatchMessageW(&msg);
  }
  return quit;
}

TEST(PreviewWindow, CoversTheHostDrawsTheClockAndEndsWithTheHost) {
  TESSALY_REQUIRE_DISPLAY();
  quitPosted();  // nothing left from an earlier test
  HWND host = testing::createTestWindow(L"TessalyTestPreviewHost", DefWindowProcW,
                                        WS_POPUP | WS_VISIBLE, 200, 150, nullptr);
  ASSERT_TRUE(host);
  AppSettings settings;
  PreviewWindow preview(settings);
  ASSERT_TRUE(preview.create(host));
  EXPECT_EQ(GetParent(preview.hwnd()), host);
  RECT r{};
  GetClientRect(preview.hwnd(), &r);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 150);

  // The drawn flip clock, as a child over the whole preview.
  HWND clock = FindWindowExW(preview.hwnd(), nullptr, L"TessalyNativeClock", nullptr);
  ASSERT_TRUE(clock);
  EXPECT_TRUE(IsWindowVisible(clock));
  GetClientRect(clock, &r);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 150);

  // The host grows: the preview and its clock follow.
  SetWindowPos(host, nullptr, 0, 0, 240, 180, SWP_NOMOVE | SWP_NOZORDER);
  for (int i = 0; i < 40; ++i) {
    quitPosted();
    GetClientRect(clock, &r);
    if (r.right == 240) break;
    Sleep(50);
  }
  EXPECT_EQ(r.right, 240);
  EXPECT_EQ(r.bottom, 180);

  EXPECT_FALSE(quitPosted());
  DestroyWindow(host);
  EXPECT_FALSE(preview.exists());
  EXPECT_TRUE(quitPosted()) << "the run ends with its host";
}

TEST(PreviewWindow, AHostThatIsGoneGivesNoWindow) {
  TESSALY_REQUIRE_DISPLAY();
  HWND host = testing::createTestWindow(L"TessalyTestPreviewHost", DefWindowProcW, WS_POPUP, 20, 20,
                                        nullptr);
  DestroyWindow(host);
  AppSettings settings;
  PreviewWindow preview(settings);
  EXPECT_FALSE(preview.create(host));
  EXPECT_FALSE(preview.create(nullptr));
  EXPECT_FALSE(preview.exists());
}

}  // namespace
}  // namespace tessaly
