// The refused copy's notice: its words and buttons as ever, and a window that
// comes up topmost and in the foreground, where the running copy's clock,
// itself topmost, would otherwise cover it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "base/text_win.h"
#include "screensaver/copy_notice_win.h"
#include "tests/win/test_window.h"

namespace tessaly {
namespace {

std::string textOf(HWND window) {
  wchar_t text[128] = {};
  GetWindowTextW(window, text, 128);
  return narrow(text);
}

BOOL CALLBACK collectStatic(HWND child, LPARAM out) {
  wchar_t name[32] = {};
  GetClassNameW(child, name, 32);
  if (std::wstring(name) == L"Static" && GetWindowTextLengthW(child) > 0) {
    *reinterpret_cast<std::string*>(out) += textOf(child);
  }
  return TRUE;
}

TEST(CopyNotice, ShowsTopmostInTheForegroundWithItsWordsUnchanged) {
  EXPECT_EQ(findCopyNotice(), nullptr);
  // A topmost window that stands in for the running copy's clock, in front.
  HWND clock = CreateWindowExW(WS_EX_TOPMOST, L"Static", L"clock", WS_POPUP | WS_VISIBLE, 0, 0, 800,
                               600, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(clock, nullptr);
  // The running copy's clock has the foreground: the notice must take it from
  // there. (Windows passes it only from the process that holds it.)
  ASSERT_TRUE(testing::takeForeground(clock)) << "the test could not take the foreground";

  std::thread shown([] { showCopyNotice(); });
  HWND notice = nullptr;
  for (int i = 0; i < 100 && !notice; ++i) {
    Sleep(50);
    notice = findCopyNotice();
  }
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(textOf(notice), "友情提醒:");
  std::string words;
  EnumChildWindows(notice, collectStatic, reinterpret_cast<LPARAM>(&words));
  EXPECT_EQ(words, "程序已经在后台了哦");
  EXPECT_NE(GetDlgItem(notice, IDOK), nullptr);
  EXPECT_EQ(GetWindow(notice, GW_OWNER), nullptr);
  EXPECT_TRUE(GetWindowLongPtrW(notice, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetForegroundWindow(), notice);
  // Above the clock: the clock comes after it in the order of the windows.
  bool clockBelow = false;
  for (HWND w = GetWindow(notice, GW_HWNDNEXT); w && !clockBelow; w = GetWindow(w, GW_HWNDNEXT)) {
    clockBelow = w == clock;
  }
  EXPECT_TRUE(clockBelow);

  PostMessageW(notice, WM_COMMAND, IDOK, 0);
  shown.join();
  EXPECT_EQ(findCopyNotice(), nullptr);
  DestroyWindow(clock);
}

}  // namespace
}  // namespace tessaly
