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

TEST(BackdropWindows, ARebuildPutsOneWindowOnEachMonitorOfTheNewList) {
  const Rect right{1920, 0, 1280, 1024};
  const Rect below{0, 1080, 1366, 768};
  const Rect left{-1920, -200, 1920, 1080};
  const struct {
    const char* name;
    std::vector<BackdropPlace> placements;
    bool shown;
  } steps[] = {
      {"a monitor to the right", {{right, false}}, true},
      {"one more, below, black", {{right, false}, {below, true}}, true},
      {"one fewer", {{below, true}}, true},
      {"moved to the left, while the clock is down", {{left, false}}, false},
      {"back to two", {{left, true}, {right, false}}, false},
  };
  int sized = 0;
  const auto created = [&sized](BackdropWindow& window) { window.onSized([&sized] { ++sized; }); };
  BackdropWindows backdrops;
  std::vector<HWND> before;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    backdrops.rebuild(step.placements, step.shown, created);
    // The old windows are gone with whatever they held.
    for (HWND old : before) EXPECT_FALSE(IsWindow(old));
    before.clear();
    ASSERT_EQ(backdrops.size(), step.placements.size());
    auto placement = step.placements.begin();
    for (const BackdropWindow& backdrop : backdrops) {
      RECT r{};
      GetWindowRect(backdrop.hwnd(), &r);
      EXPECT_EQ((Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}), placement->rect);
      // Its role goes with it: the web view host and the entry read it.
      EXPECT_EQ(backdrop.black(), placement->black);
      EXPECT_EQ(IsWindowVisible(backdrop.hwnd()) != FALSE, step.shown);
      if (step.shown) {
        EXPECT_NE(GetWindowLongPtrW(backdrop.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
      }
      before.push_back(backdrop.hwnd());
      ++placement;
    }
  }
  // Each new window got the caller's wiring: it reports its size changes.
  EXPECT_GT(sized, 0);
  backdrops.rebuild({}, false, created);
  for (HWND old : before) EXPECT_FALSE(IsWindow(old));
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// "Loading" sits in the middle of the size the window ends up with (laid out
// at the primary's size, then maximised on a smaller monitor), and goes when
// the window is to stay plain black.
TEST(BackdropWindow, LoadingIsCentredOnTheFinalSizeOrNotShownAtAll) {
  BackdropWindows backdrops;
  BackdropWindow* window = backdrops.add(nullptr);
  ASSERT_NE(window, nullptr);
  window->applyLayout({0, 0, 1920, 1080});
  window->placeOnMonitor({100, 50, 1280, 720});
  HWND label = GetWindow(window->hwnd(), GW_CHILD);
  ASSERT_NE(label, nullptr);
  RECT r{};
  GetWindowRect(label, &r);
  EXPECT_EQ((r.left + r.right) / 2, 100 + 1280 / 2);
  EXPECT_EQ((r.top + r.bottom) / 2, 50 + 720 / 2);
  EXPECT_TRUE(window->loadingShown());

  window->showLoading(false);
  EXPECT_FALSE(window->loadingShown());
  EXPECT_FALSE(IsWindowVisible(label));
  window->showLoading(true);
  EXPECT_TRUE(IsWindowVisible(label));
}

}  // namespace
}  // namespace tessaly
