// The shared waits and the cursor switch.
#include <gtest/gtest.h>
#include <windows.h>
#include "test_window.h"

#include "base/handles_win.h"
#include "base/pump_win.h"

namespace tessaly {
namespace {

int handled = 0;

LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) ++handled;
  return DefWindowProcW(window, message, wParam, lParam);
}

UniqueWindow messageWindow() {
  return UniqueWindow(
      testing::createTestWindow(L"TessalyPumpTest", &countingProc, 0, 0, 0, HWND_MESSAGE));
}

TEST(WaitPumpingMessages, HandlesMessagesWhileItWaits) {
  UniqueWindow window = messageWindow();
  ASSERT_TRUE(window);
  handled = 0;
  PostMessageW(window.get(), WM_APP, 0, 0);
  PostMessageW(window.get(), WM_APP, 0, 0);
  EXPECT_TRUE(waitPumpingMessages(50));
  EXPECT_EQ(handled, 2);
}

TEST(WaitPumpingMessages, AQuitMessageEndsTheWaitAndStaysForTheOuterLoop) {
  PostQuitMessage(7);
  EXPECT_FALSE(waitPumpingMessages(60000));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST(SetCursorVisible, OneCallDecidesWhateverCameBefore) {
  // ShowCursor returns the display count after its own change; so the call
  // after setCursorVisible tells the count it left: 0 after showing (-1 is
  // returned), -1 after hiding (0 is returned), however often it came before.
  setCursorVisible(false);
  setCursorVisible(false);
  setCursorVisible(true);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  setCursorVisible(true);
  setCursorVisible(true);
  setCursorVisible(false);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  setCursorVisible(true);
}

}  // namespace
}  // namespace tessaly
