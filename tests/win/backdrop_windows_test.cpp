// The list of backdrops: a window that fails to come up is left out and the
// others stay, each bound to its own handle.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "display/backdrop_windows_win.h"

namespace tessaly {
namespace {

TEST(BackdropWindows, AWindowThatFailsToComeUpIsLeftOutAndTheOthersStay) {
  std::vector<HWND> made;
  const auto remember = [&made](BackdropWindow& window) { made.push_back(window.hwnd()); };
  {
    BackdropWindows backdrops;
    ASSERT_NE(backdrops.add(remember), nullptr);
    // Destroyed while it is being created: creation fails.
    EXPECT_EQ(backdrops.add([](BackdropWindow& window) { DestroyWindow(window.hwnd()); }), nullptr);
    ASSERT_NE(backdrops.add(remember), nullptr);

    ASSERT_EQ(backdrops.size(), 2u);
    auto it = backdrops.begin();
    for (HWND window : made) {
      EXPECT_EQ(it->hwnd(), window);
      EXPECT_TRUE(IsWindow(window));
      ++it;
    }
  }
  // The list takes its windows with it.
  for (HWND window : made) EXPECT_FALSE(IsWindow(window));
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace
}  // namespace tessaly
