// The preview child of the Screen Saver dialog: it covers the host window's
// client area, draws the clock there, and ends the run when the host goes.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>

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

  // What it paints, through a bitmap of its own size: not one flat colour.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 150);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 200, 150};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SendMessageW(preview.hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  std::set<COLORREF> colours;
  bool white = false;
  for (int y = 0; y < 150; y += 5) {
    for (int x = 0; x < 200; x += 5) {
      const COLORREF c = GetPixel(dc, x, y);
      colours.insert(c);
      white = white || c == RGB(255, 255, 255);
    }
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EXPECT_GE(colours.size(), 2u) << "a clock, not a flat fill";
  EXPECT_FALSE(white) << "the whole area is painted over";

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
