// WebViewHost with the real windows, edgeview.dll and the stand-in runtime:
// what the web views get at start-up, on resizing, leaving and entering.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/paths_win.h"
#include "base/one_shot_timer_win.h"
#include "base/text_win.h"
#include "clock/page_address.h"
#include "clock/webview_host_win.h"
#include "screensaver/screensaver_flags.h"
#include "tests/win/webview_test_support.h"

namespace tessaly {
namespace {

using testing::FakeRuntime;
using testing::ScratchFolder;

// Points the process's temporary folder elsewhere for a while.
class TemporaryFolderSwitch {
 public:
  explicit TemporaryFolderSwitch(const std::string& folder) {
    savedLength_ = GetEnvironmentVariableW(L"TMP", saved_, MAX_PATH);
    SetEnvironmentVariableW(L"TMP", widen(folder).c_str());
  }
  ~TemporaryFolderSwitch() { SetEnvironmentVariableW(L"TMP", savedLength_ ? saved_ : nullptr); }
  TemporaryFolderSwitch(const TemporaryFolderSwitch&) = delete;
  TemporaryFolderSwitch& operator=(const TemporaryFolderSwitch&) = delete;

 private:
  wchar_t saved_[MAX_PATH] = {};
  DWORD savedLength_ = 0;
};

// The program's own clock in a window, or null.
HWND drawnClock(HWND window) {
  return FindWindowExW(window, nullptr, NativeClockView::className(), nullptr);
}

class HostTest : public ::testing::Test, public ClockWindow::Events {
 protected:
  void SetUp() override {
    TESSALY_WEBVIEW_REQUIRE_DISPLAY();
    ASSERT_TRUE(runtime_.isolated());
    ASSERT_NE(backdrops_.add(nullptr), nullptr);
  }
  void TearDown() override {
    host_.releaseWebViews();
    testing::processPendingMessages();  // the stand-in's events still on their way
    if (clockWindow_.exists()) DestroyWindow(clockWindow_.hwnd());
    for (const BackdropWindow& backdrop : backdrops_) DestroyWindow(backdrop.hwnd());
    // The last window of the program gone ends the message loop; not here.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // ClockWindow::Events, wired as the application wires them.
  void clockWindowCreated() override {}
  void clockWindowSized() override { host_.fitWebViewToClient(); }
  void monitorTick() override {}
  void closeButtonClicked() override {}
  void clockWindowDestroying() override {}
  void clockWindowDpiChanged() override { host_.followDpi(); }

  static std::string bounds(int view, int width, int height) {
    return "view " + std::to_string(view) + " bounds 0 0 " + std::to_string(width) + " " +
           std::to_string(height);
  }
  static SIZE clientSize(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {r.right, r.bottom};
  }

  HWND firstBackdrop() const { return backdrops_.begin()->hwnd(); }

  FakeRuntime runtime_;
  AppSettings settings_;
  ScreensaverFlags state_;
  BackdropWindows backdrops_;
  ClockWindow clockWindow_{*this};
  WebViewHost host_{settings_, state_.pageLoaded, clockWindow_, backdrops_};
};

TEST_F(HostTest, StartUpPutsAViewOnTheWholeOfEachWindowAndLoadsThePage) {
  runtime_.install();
  MoveWindow(firstBackdrop(), 0, 0, 1024, 768, TRUE);
  host_.createWebViews();

  ASSERT_TRUE(clockWindow_.exists()) << "the host creates ClockWindow when it is missing";
  EXPECT_TRUE(state_.pageLoaded);
  // With a runtime the page is the clock: nothing of the program's own.
  EXPECT_EQ(drawnClock(clockWindow_.hwnd()), nullptr);
  EXPECT_EQ(drawnClock(firstBackdrop()), nullptr);
  const SIZE clock = clientSize(clockWindow_.hwnd());
  const std::string address = pageAddressOf(clockPagePath());
  const std::vector<std::string> expected = {
      "view 1 created parent=TessalyClockWindow",
      bounds(1, clock.cx, clock.cy),
      "view 1 visible 1",
      // Black before anything else, so that no white shows before the page.
      "view 1 background FF000000",
      // Operation 27, then the two settings words, before the page loads.
      "view 1 setting AreDevToolsEnabled 0",
      "view 1 setting IsStatusBarEnabled 0",
      "view 1 setting IsZoomControlEnabled 0",
      "view 1 setting AreBrowserAcceleratorKeysEnabled 0",
      "view 1 setting IsScriptEnabled 1",
      "view 1 setting IsWebMessageEnabled 1",
      "view 1 setting AreDefaultScriptDialogsEnabled 0",
      "view 1 setting IsStatusBarEnabled 0",
      "view 1 setting AreDevToolsEnabled 0",
      "view 1 setting AreDefaultContextMenusEnabled 0",
      "view 1 setting AreHostObjectsAllowed 1",
      "view 1 setting IsZoomControlEnabled 0",
      "view 1 setting IsBuiltInErrorPageEnabled 1",
      "view 1 setting AreBrowserAcceleratorKeysEnabled 0",
      // The window's DPI, taken over from the runtime's own monitor tracking.
      "view 1 detect-scale 0",
      "view 1 scale 1",
      bounds(1, clock.cx, clock.cy),
      // Every fit tells the view where its window is.
      "view 1 parent-moved 0 0",
      "view 1 navigate " + address,
      // The backdrop's view: the window's outer size, locked down the same way.
      "view 2 created parent=TessalyBackdropWindow",
      bounds(2, 1024, 768),
      "view 2 visible 1",
      "view 2 setting AreDevToolsEnabled 0",
      "view 2 setting IsStatusBarEnabled 0",
      "view 2 setting IsZoomControlEnabled 0",
      "view 2 setting AreBrowserAcceleratorKeysEnabled 0",
      "view 2 setting IsScriptEnabled 1",
      "view 2 setting IsWebMessageEnabled 1",
      "view 2 setting AreDefaultScriptDialogsEnabled 0",
      "view 2 setting IsStatusBarEnabled 0",
      "view 2 setting AreDevToolsEnabled 0",
      "view 2 setting AreDefaultContextMenusEnabled 0",
      "view 2 setting AreHostObjectsAllowed 1",
      "view 2 setting IsZoomControlEnabled 0",
      "view 2 setting IsBuiltInErrorPageEnabled 1",
      "view 2 setting AreBrowserAcceleratorKeysEnabled 0",
      "view 2 background FF000000",
      "view 2 detect-scale 0",
      "view 2 scale 1",
      "view 2 navigate " + address,
  };
  std::vector<std::string> views;
  for (const auto& line : runtime_.log()) {
    // A completed navigation is reported whenever the runtime gets to it, and
    // the cursor's state is told to a page once it has loaded.
    if (line.rfind("view ", 0) == 0 && line.find(" navigation-completed ") == std::string::npos &&
        line.find(" script ") == std::string::npos) {
      views.push_back(line);
    }
  }
  EXPECT_EQ(views, expected);

  // Both views in the named profile, not the runtime's default one.
  EXPECT_EQ(runtime_.linesStartingWith("environment 1 controller-profile="),
            (std::vector<std::string>(2, "environment 1 controller-profile=test profile")));
  // The variable the runtime reads when its environment starts: black from the first frame.
  EXPECT_TRUE(runtime_.has("environment 1 background-variable=FF000000"));
  EXPECT_EQ(runtime_.linesStartingWith("environment 1 requested folder=").front(),
            "environment 1 requested folder=" + userDataFolderFor(tempDirectory(), runDirectory()) +
                " type=0 unknown=1 mode=ok");
  EXPECT_EQ(host_.clockWebView().source(), address);
  ASSERT_EQ(host_.backdropWebViews().size(), 1u);
  EXPECT_EQ(host_.backdropWebViews().front().source(), address);
  // The stand-in painted its marker over each window.
  EXPECT_NE(testing::fakeViewWindow(clockWindow_.hwnd()), nullptr);
  EXPECT_NE(testing::fakeViewWindow(firstBackdrop()), nullptr);
}

TEST_F(HostTest, TheClockViewFollowsClockWindowsSizeAndTheBackdropViewKeepsItsOwn) {
  runtime_.install();
  // Before any web view exists a size change does nothing.
  ASSERT_TRUE(clockWindow_.create());
  MoveWindow(clockWindow_.hwnd(), 0, 0, 500, 400, TRUE);
  EXPECT_TRUE(runtime_.log().empty());

  host_.createWebViews();
  MoveWindow(clockWindow_.hwnd(), 0, 0, 640, 480, TRUE);
  EXPECT_EQ(runtime_.linesStartingWith("view 1 bounds").back(), bounds(1, 640, 480));
  RECT painted{};
  GetClientRect(testing::fakeViewWindow(clockWindow_.hwnd()), &painted);
  EXPECT_EQ(painted.right, 640);
  EXPECT_EQ(painted.bottom, 480);

  const auto backdropBounds = runtime_.linesStartingWith("view 2 bounds");
  MoveWindow(firstBackdrop(), 0, 0, 300, 200, TRUE);
  EXPECT_EQ(runtime_.linesStartingWith("view 2 bounds"), backdropBounds);
}

TEST_F(HostTest, TheClockViewHearsOfEachMoveOfItsWindow) {
  runtime_.install();
  host_.createWebViews();
  // A move alone, the size kept: the runtime is told where the window is now.
  SetWindowPos(clockWindow_.hwnd(), nullptr, 40, 30, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_FALSE(runtime_.linesStartingWith("view 1 parent-moved").empty());
  EXPECT_EQ(runtime_.linesStartingWith("view 1 parent-moved").back(), "view 1 parent-moved 40 30");
}

// A window's size in screen pixels.
SIZE windowSize(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

TEST_F(HostTest, AChangedDpiReLaysOutEachWindowAndRescalesItsView) {
  runtime_.install();
  BackdropWindow& backdrop = *backdrops_.begin();
  backdrop.onDpiChanged([this] { host_.followDpi(); });
  host_.createWebViews();
  ASSERT_FALSE(host_.clockWebView().empty());
  // The windows that hold the views take the process's per-monitor awareness.
  EXPECT_EQ(testing::awarenessOf(clockWindow_.hwnd()), DPI_AWARENESS_PER_MONITOR_AWARE);
  EXPECT_EQ(testing::awarenessOf(backdrop.hwnd()), DPI_AWARENESS_PER_MONITOR_AWARE);

  // As Windows sends it when the clock's monitor goes to 150 %: the window
  // takes the suggested rectangle, its loading screen grows with the DPI,
  // and its view rasterizes at the new scale on the whole client area.
  RECT suggested{100, 50, 1700, 950};
  SendMessageW(clockWindow_.hwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&suggested));
  RECT now{};
  GetWindowRect(clockWindow_.hwnd(), &now);
  EXPECT_EQ(now.left, 100);
  EXPECT_EQ(now.top, 50);
  EXPECT_EQ(clientSize(clockWindow_.hwnd()).cx, 1600);
  EXPECT_EQ(clockWindow_.dpi(), 144);
  const SIZE label = windowSize(clockWindow_.loadingLabel());
  EXPECT_EQ(label.cx, 576);
  EXPECT_EQ(label.cy, 192);
  RECT labelAt{};
  GetWindowRect(clockWindow_.loadingLabel(), &labelAt);
  EXPECT_EQ(labelAt.left - now.left, (1600 - 576) / 2) << "centred in the new size";
  EXPECT_EQ(runtime_.linesStartingWith("view 1 scale").back(), "view 1 scale 1.5");
  EXPECT_EQ(runtime_.linesStartingWith("view 1 bounds").back(), bounds(1, 1600, 900));

  // A backdrop dragged onto a 200 % monitor: its view fills it at scale 2.
  RECT onOther{1920, 0, 2920, 800};
  SendMessageW(backdrop.hwnd(), WM_DPICHANGED, MAKEWPARAM(192, 192),
               reinterpret_cast<LPARAM>(&onOther));
  EXPECT_EQ(backdrop.dpi(), 192);
  EXPECT_EQ(runtime_.linesStartingWith("view 2 scale").back(), "view 2 scale 2");
  EXPECT_EQ(runtime_.linesStartingWith("view 2 bounds").back(), bounds(2, 1000, 800));
  // The clock's view kept what it had.
  EXPECT_EQ(runtime_.linesStartingWith("view 1 scale").back(), "view 1 scale 1.5");
}

// The views the stand-in made and that were not closed since.
std::set<int> openViews(const FakeRuntime& runtime) {
  std::set<int> open;
  for (const auto& line : runtime.log()) {
    int n = 0;
    char what[32] = {};
    if (std::sscanf(line.c_str(), "view %d %31s", &n, what) != 2) continue;
    if (std::string(what) == "created") open.insert(n);
    if (std::string(what) == "close") open.erase(n);
  }
  return open;
}

TEST_F(HostTest, ViewsMadeForAnEntryLeftDuringTheirCreationAreClosedAtOnce) {
  const struct {
    const char* name;
    const char* config;  // which creation is slow: the leave comes during its wait
    bool enterAgain;     // a new entry right after the leave, inside the same wait
  } cases[] = {
      {"left while the environment is made", "environment=slow\n", false},
      {"left while the clock view is made", "controller=slow\n", false},
      {"left and entered again while the clock view is made", "controller=slow\n", true},
  };
  runtime_.install();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runtime_.configure(c.config);
    OneShotTimer leave;
    ASSERT_TRUE(leave.start(150, [&] {
      host_.endWebViews();
      if (c.enterAgain) host_.createWebViews();
    }));
    host_.createWebViews();
    testing::processPendingMessages();
    // Only the new entry's views stay: the clock's and the backdrop's.
    EXPECT_EQ(openViews(runtime_).size(), c.enterAgain ? 2u : 0u);
    if (c.enterAgain) {
      EXPECT_EQ(host_.clockWebView().source(), pageAddressOf(clockPagePath()));
      EXPECT_NE(testing::fakeViewWindow(clockWindow_.hwnd()), nullptr);
    } else {
      EXPECT_EQ(testing::fakeViewWindow(clockWindow_.hwnd()), nullptr);
    }
    EXPECT_EQ(testing::fakeViewWindow(firstBackdrop()) != nullptr, c.enterAgain);
    host_.endWebViews();
    EXPECT_EQ(openViews(runtime_), std::set<int>{});
  }
  host_.releaseWebViews();
  testing::processPendingMessages();
  EXPECT_EQ(runtime_.lastLive(),
            "live environments=0 controllers=0 webviews=0 settings=0 handlers=0");
  EXPECT_EQ(runtime_.misuse(), std::vector<std::string>{});
}

// With one backdrop (one or two monitors) and with two (three monitors).
class HostWithBackdrops : public HostTest, public ::testing::WithParamInterface<int> {};

// A page asking for a new window (window.open, a target=_blank link) or
// starting a download gets neither, from any view, at start-up and after a
// new entry.
TEST_P(HostWithBackdrops, EveryViewRefusesNewWindowsAndDownloads) {
  for (int i = 1; i < GetParam(); ++i) ASSERT_NE(backdrops_.add(nullptr), nullptr);
  runtime_.install();
  runtime_.configure("newwindow=request\ndownload=start\n");
  host_.createWebViews();
  host_.endWebViews();
  host_.createWebViews();
  const int views = 2 * (1 + GetParam());
  for (int view = 1; view <= views; ++view) {
    const std::string name = "view " + std::to_string(view);
    EXPECT_TRUE(runtime_.has(name + " new-window refused")) << name;
    EXPECT_TRUE(runtime_.has(name + " download cancelled")) << name;
    EXPECT_TRUE(runtime_.has(name + " setting AreDefaultContextMenusEnabled 0")) << name;
    EXPECT_TRUE(runtime_.has(name + " setting AreDevToolsEnabled 0")) << name;
    EXPECT_TRUE(runtime_.has(name + " setting AreBrowserAcceleratorKeysEnabled 0")) << name;
  }
  for (const auto& line : runtime_.log()) {
    EXPECT_EQ(line.find(" opened"), std::string::npos) << line;
    EXPECT_EQ(line.find(" saved"), std::string::npos) << line;
  }
}

TEST_P(HostWithBackdrops, LeavingClosesEveryViewAndEnteringReplacesThemReleasingEachOnce) {
  const int backdrops = GetParam();
  const SIZE sizes[] = {{1024, 768}, {1280, 1024}};
  for (int i = 1; i < backdrops; ++i) ASSERT_NE(backdrops_.add(nullptr), nullptr);
  int i = 0;
  for (const BackdropWindow& backdrop : backdrops_) {
    MoveWindow(backdrop.hwnd(), 0, 0, sizes[i].cx, sizes[i].cy, TRUE);
    ++i;
  }
  const int perEntry = 1 + backdrops;
  const auto view = [](int n) { return "view " + std::to_string(n); };

  runtime_.install();
  host_.createWebViews();
  // Each backdrop has a view of its own, of its own size, loading the page.
  const std::string address = pageAddressOf(clockPagePath());
  ASSERT_EQ(host_.backdropWebViews().size(), static_cast<std::size_t>(backdrops));
  i = 0;
  for (const BackdropWindow& backdrop : backdrops_) {
    const int n = 2 + i;
    EXPECT_TRUE(runtime_.has(view(n) + " created parent=TessalyBackdropWindow")) << n;
    EXPECT_TRUE(runtime_.has(bounds(n, sizes[i].cx, sizes[i].cy))) << n;
    EXPECT_TRUE(runtime_.has(view(n) + " navigate " + address)) << n;
    EXPECT_NE(testing::fakeViewWindow(backdrop.hwnd()), nullptr) << n;
    ++i;
  }
  state_.pageLoaded = false;  // as the hotkey leaves it

  host_.endWebViews();
  EXPECT_TRUE(state_.pageLoaded);
  for (int n = 1; n <= perEntry; ++n) EXPECT_EQ(runtime_.count(view(n) + " close"), 1) << n;
  EXPECT_EQ(testing::fakeViewWindow(clockWindow_.hwnd()), nullptr);
  for (const BackdropWindow& backdrop : backdrops_) {
    EXPECT_EQ(testing::fakeViewWindow(backdrop.hwnd()), nullptr);
  }
  // Closed, not yet released: the wrappers are replaced at the next entry.
  EXPECT_FALSE(runtime_.has("view 1 destroyed"));

  const std::string live = std::to_string(perEntry);
  for (int entry = 1; entry <= 2; ++entry) {
    host_.createWebViews();
    const int clock = perEntry * entry + 1;
    EXPECT_TRUE(runtime_.has(view(clock) + " created parent=TessalyClockWindow"));
    for (int n = clock + 1; n < clock + perEntry; ++n) {
      EXPECT_TRUE(runtime_.has(view(n) + " created parent=TessalyBackdropWindow")) << n;
    }
    for (int old = 1; old < clock; ++old) {
      EXPECT_EQ(runtime_.count(view(old) + " destroyed"), 1) << old;
    }
    EXPECT_EQ(runtime_.count("environment " + std::to_string(entry) + " destroyed"), 1);
    // Three handlers per view: the navigation's, and the refusals of new
    // windows and downloads.
    EXPECT_EQ(runtime_.lastLive(), "live environments=1 controllers=" + live + " webviews=" + live +
                                       " settings=" + live +
                                       " handlers=" + std::to_string(3 * perEntry));
    host_.endWebViews();
  }

  host_.releaseWebViews();
  testing::processPendingMessages();  // the stand-in's last navigation events
  EXPECT_EQ(runtime_.lastLive(),
            "live environments=0 controllers=0 webviews=0 settings=0 handlers=0");
  for (int n = 1; n <= 3 * perEntry; ++n) {
    EXPECT_EQ(runtime_.count(view(n) + " destroyed"), 1) << n;
  }
  EXPECT_EQ(runtime_.misuse(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Monitors, HostWithBackdrops, ::testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param) + "Backdrops"; });

TEST_F(HostTest, WithoutAnEnvironmentBothWindowsGetTheDrawnClockUntilLeaving) {
  const struct {
    const char* what;
    const char* config;  // null: no runtime installed
  } cases[] = {{"no runtime", nullptr}, {"the environment fails", "environment=fail"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.config) {
      runtime_.install();
      runtime_.configure(c.config);
    }
    state_.pageLoaded = false;
    host_.createWebViews();
    ASSERT_TRUE(clockWindow_.exists());
    EXPECT_TRUE(host_.environment().empty());
    EXPECT_TRUE(host_.clockWebView().empty());
    for (const WebViewRef& view : host_.backdropWebViews()) EXPECT_TRUE(view.empty());
    // The drawn clock counts as the loaded page: no close button after the load check.
    EXPECT_TRUE(state_.pageLoaded);
    const HWND clock = drawnClock(clockWindow_.hwnd()), backdrop = drawnClock(firstBackdrop());
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(IsWindowVisible(clock));
    EXPECT_EQ(testing::fakeViewWindow(clockWindow_.hwnd()), nullptr);

    // It follows ClockWindow's size.
    MoveWindow(clockWindow_.hwnd(), 0, 0, 640, 480, TRUE);
    EXPECT_EQ(clientSize(clock).cx, 640);
    EXPECT_EQ(clientSize(clock).cy, 480);

    host_.endWebViews();
    EXPECT_TRUE(state_.pageLoaded);
    EXPECT_FALSE(IsWindow(clock));
    EXPECT_FALSE(IsWindow(backdrop));
  }
  EXPECT_EQ(runtime_.misuse(), std::vector<std::string>{});
}

TEST_F(HostTest, ABlackBackdropGetsNeitherAViewNorADrawnClock) {
  // The first backdrop 黑屏, a second one with the clock.
  backdrops_.begin()->setBlack(true);
  BackdropWindow* second = backdrops_.add(nullptr);
  ASSERT_NE(second, nullptr);
  for (const bool runtime : {false, true}) {
    SCOPED_TRACE(runtime ? "with a runtime" : "drawn clock");
    if (runtime) runtime_.install();
    host_.createWebViews();
    ASSERT_TRUE(clockWindow_.exists());
    EXPECT_EQ(host_.clockWebView().empty(), !runtime);
    EXPECT_EQ(drawnClock(clockWindow_.hwnd()) != nullptr, !runtime);
    EXPECT_EQ(testing::fakeViewWindow(firstBackdrop()), nullptr);
    EXPECT_EQ(drawnClock(firstBackdrop()), nullptr);
    // The other keeps its clock, page or drawn.
    EXPECT_EQ(testing::fakeViewWindow(second->hwnd()) != nullptr, runtime);
    EXPECT_EQ(drawnClock(second->hwnd()) != nullptr, !runtime);
    EXPECT_TRUE(state_.pageLoaded);
    host_.endWebViews();
  }
  // The black one never had a view: the clock's and the second backdrop's.
  EXPECT_FALSE(runtime_.has("view 3 created parent=TessalyBackdropWindow"));
  EXPECT_EQ(runtime_.misuse(), std::vector<std::string>{});
}

TEST_F(HostTest, UnseenEveryViewTurnsInvisibleAndSeenAgainVisible) {
  runtime_.install();
  host_.createWebViews();
  const auto visibility = [this] {
    std::vector<std::string> lines;
    for (const auto& line : runtime_.log()) {
      if (line.find(" visible ") != std::string::npos) lines.push_back(line);
    }
    return lines;
  };
  ASSERT_EQ(visibility(), (std::vector<std::string>{"view 1 visible 1", "view 2 visible 1"}));
  // Nothing covers the backdrop here.
  MoveWindow(clockWindow_.hwnd(), 1100, 0, 300, 200, TRUE);
  MoveWindow(firstBackdrop(), 0, 0, 1024, 768, TRUE);
  host_.setSeen(false);
  host_.setSeen(true);
  EXPECT_EQ(visibility(),
            (std::vector<std::string>{"view 1 visible 1", "view 2 visible 1", "view 1 visible 0",
                                      "view 2 visible 0", "view 1 visible 1", "view 2 visible 1"}));
  host_.endWebViews();
  host_.setSeen(false);  // after leaving there is nothing left to hide
  EXPECT_EQ(runtime_.misuse(), std::vector<std::string>{});
}

// A rebuild at wake, or behind the lock, makes views nobody sees: they start
// invisible, and so render nothing, until the clock is seen again.
TEST_F(HostTest, ViewsMadeWhileUnseenStartInvisible) {
  runtime_.install();
  MoveWindow(clockWindow_.hwnd(), 1100, 0, 300, 200, TRUE);
  MoveWindow(firstBackdrop(), 0, 0, 1024, 768, TRUE);
  host_.setSeen(false);
  host_.createWebViews();
  const auto last = [this](const char* view) { return runtime_.linesStartingWith(view).back(); };
  EXPECT_EQ(last("view 1 visible"), "view 1 visible 0");
  EXPECT_EQ(last("view 2 visible"), "view 2 visible 0");
  host_.setSeen(true);
  EXPECT_EQ(last("view 1 visible"), "view 1 visible 1");
  EXPECT_EQ(last("view 2 visible"), "view 2 visible 1");
  host_.endWebViews();
  EXPECT_EQ(runtime_.misuse(), std::vector<std::string>{});
}

TEST_F(HostTest, ABackdropHiddenWholeByClockWindowKeepsItsViewInvisible) {
  runtime_.install();
  host_.createWebViews();
  const auto backdropVisibility = [this] { return runtime_.linesStartingWith("view 2 visible"); };
  const HWND clock = clockWindow_.hwnd();
  MoveWindow(firstBackdrop(), 0, 0, 800, 600, TRUE);
  ShowWindow(firstBackdrop(), SW_SHOWNOACTIVATE);
  // One monitor: ClockWindow above the backdrop, on the same place.
  SetWindowPos(clock, HWND_TOP, 0, 0, 800, 600, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  host_.hideCoveredViews();
  host_.hideCoveredViews();  // no change, nothing said again
  EXPECT_EQ(backdropVisibility(),
            (std::vector<std::string>{"view 2 visible 1", "view 2 visible 0"}));
  EXPECT_EQ(runtime_.linesStartingWith("view 1 visible"),
            std::vector<std::string>{"view 1 visible 1"})
      << "the clock's own view stays";

  // Part of the backdrop shows: its view renders again.
  SetWindowPos(clock, nullptr, 100, 0, 700, 600, SWP_NOACTIVATE | SWP_NOZORDER);
  host_.hideCoveredViews();
  EXPECT_EQ(backdropVisibility().back(), "view 2 visible 1");

  // Unseen and seen again: a covered backdrop comes back invisible.
  SetWindowPos(clock, nullptr, 0, 0, 800, 600, SWP_NOACTIVATE | SWP_NOZORDER);
  host_.setSeen(false);
  host_.setSeen(true);
  EXPECT_EQ(backdropVisibility().back(), "view 2 visible 0");
  host_.endWebViews();
}

TEST_F(HostTest, UnseenTheDrawnClockStopsItsTimersAndSeenAgainRepaintsAtOnce) {
  host_.createWebViews();  // no runtime: the drawn clock
  const HWND clock = drawnClock(clockWindow_.hwnd());
  ASSERT_NE(clock, nullptr);
  UpdateWindow(clock);
  host_.setSeen(false);
  // Its once-a-second timer (id 1) is gone; nothing wakes it while unseen.
  EXPECT_FALSE(KillTimer(clock, 1));
  host_.setSeen(true);
  RECT dirty{};
  EXPECT_TRUE(GetUpdateRect(clock, &dirty, FALSE)) << "the current time painted at once";
  EXPECT_TRUE(KillTimer(clock, 1)) << "ticking again";
  host_.endWebViews();
}

TEST_F(HostTest, FailedWebViewsLeaveTheWrappersEmptyAndLeavingStillWorks) {
  runtime_.install();
  runtime_.configure("controller=error");
  host_.createWebViews();
  EXPECT_TRUE(host_.clockWebView().empty());
  ASSERT_EQ(host_.backdropWebViews().size(), 1u);
  EXPECT_TRUE(host_.backdropWebViews().front().empty());
  EXPECT_FALSE(state_.pageLoaded);
  // Leaving before the clock view exists.
  host_.endWebViews();
  EXPECT_TRUE(state_.pageLoaded);
  EXPECT_EQ(runtime_.misuse(), std::vector<std::string>{});
}

TEST_F(HostTest, AnUnusualTemporaryFolderReachesTheRuntimeInUnicodeAndTheAddressInUtf8Escapes) {
  ScratchFolder temp(" 临时 #1");
  const TemporaryFolderSwitch useTemp(temp.path() + "\\");
  ASSERT_EQ(tempDirectory(), temp.path() + "\\");

  runtime_.install();
  host_.createWebViews();
  const std::string folder = temp.path() + "\\EdgeViewCache";
  EXPECT_EQ(host_.userDataFolder(), folder);
  EXPECT_TRUE(
      runtime_.has("environment 1 requested folder=" + folder + " type=0 unknown=1 mode=ok"));
  EXPECT_NE(GetFileAttributesW(widen(folder).c_str()), INVALID_FILE_ATTRIBUTES);
  const std::string address = host_.clockWebView().source();
  EXPECT_NE(address.find("%20%E4%B8%B4%E6%97%B6%20%231\\clock.html"), std::string::npos) << address;
}

}  // namespace
}  // namespace tessaly
