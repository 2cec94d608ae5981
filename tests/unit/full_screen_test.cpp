// Whether another program's film, slide show or game fills the screen: the
// shell's notification state and the foreground window against its monitor.
#include <gtest/gtest.h>

#include "screensaver/full_screen.h"

namespace tessaly {
namespace {

constexpr unsigned long kUs = 100;
constexpr unsigned long kPlayer = 200;
constexpr ScreenRect kPrimary{0, 0, 1920, 1080};
constexpr ScreenRect kSecond{1920, 0, 3840, 1080};

ForegroundWindow window(ScreenRect area, ScreenRect monitor = kPrimary,
                        unsigned long process = kPlayer) {
  ForegroundWindow w;
  w.process = process;
  w.visible = true;
  w.area = area;
  w.monitor = monitor;
  return w;
}

TEST(FullScreen, NotificationStatesThatMeanBusy) {
  using N = NotificationState;
  const struct {
    N state;
    bool busy;
  } cases[] = {
      {N::kUnknown, false},
      {N::kNotPresent, false},
      {N::kBusy, true},
      {N::kRunningD3dFullScreen, true},
      {N::kPresentationMode, true},
      {N::kAcceptsNotifications, false},
      {N::kQuietTime, false},
      {N::kApp, false},
  };
  for (const auto& c : cases) {
    // An ordinary window in front, so only the state decides.
    const FullScreenScene scene{kUs, c.state, window({100, 100, 900, 700})};
    EXPECT_EQ(busyWithFullScreen(scene), c.busy) << static_cast<int>(c.state);
  }
}

TEST(FullScreen, ForegroundWindowThatCoversItsMonitor) {
  const auto hidden = [] {
    ForegroundWindow w = window(kPrimary);
    w.visible = false;
    return w;
  }();
  const auto desktop = [] {
    ForegroundWindow w = window({0, 0, 3840, 1080});
    w.desktop = true;
    return w;
  }();
  const struct {
    const char* name;
    std::optional<ForegroundWindow> foreground;
    bool busy;
  } cases[] = {
      {"covers its monitor exactly", window(kPrimary), true},
      {"reaches past every edge", window({-8, -8, 1928, 1088}), true},
      {"one pixel short at the bottom", window({0, 0, 1920, 1079}), false},
      {"one pixel short at the left", window({1, 0, 1920, 1080}), false},
      {"a maximised window below its caption", window({0, 23, 1920, 1040}), false},
      {"covers the second monitor", window(kSecond, kSecond), true},
      {"the size of a monitor but across two", window({960, 0, 2880, 1080}), false},
      {"our own full-screen window", window(kPrimary, kPrimary, kUs), false},
      {"hidden or minimised", hidden, false},
      {"the shell's desktop", desktop, false},
      {"no foreground window", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const FullScreenScene scene{kUs, NotificationState::kAcceptsNotifications, c.foreground};
    EXPECT_EQ(busyWithFullScreen(scene), c.busy) << c.name;
  }
}

}  // namespace
}  // namespace tessaly
