// The tray icon's Windows side: the callback message reaching the right
// action, the icon coming back when the shell announces a new taskbar, and the
// exit sweep over a notification toolbar.
#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/handles_win.h"
#include "tests/win/shadow_gui_support.h"
#include "tray/tray_win.h"
#include "ui/window_win.h"

namespace tessaly {
namespace {

class FakeHost : public TrayHost {
 public:
  TrayState trayState() override { return state; }
  void enterFromTray(EntryPath path) override { entries.push_back(path); }
  void openSettingsFromTray() override { ++settingsOpened; }
  void endProcessFromTray() override {
    ++ended;
    iconKnownAtEnd = iconKnown();
  }
  // Whether the shell still holds our icon.
  bool iconKnown() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = owner;
    data.uID = Tray::kIconId;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
  }

  TrayState state;
  HWND owner = nullptr;
  std::vector<EntryPath> entries;
  int settingsOpened = 0;
  int ended = 0;
  bool iconKnownAtEnd = true;
};

class Owner : public Window<Owner> {
 public:
  static const wchar_t* className() { return L"TessalyTrayTestOwner"; }
  static HBRUSH background() { return nullptr; }
  explicit Owner(Tray& tray) : tray_(tray) {}
  bool create() { return createWindow(0, L"owner", WS_POPUP, 0, 0, 10, 10) != nullptr; }
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (tray_.handleMessage(message, wParam, lParam, result)) return result;
    if (message == WM_INITMENUPOPUP) {
      // The menu's texts as it is about to show.
      const HMENU menu = reinterpret_cast<HMENU>(wParam);
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        menuTexts.emplace_back(text);
      }
    } else if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
      EndMenu();  // shown and waiting for the user: enough seen
    }
    return defaultProc(message, wParam, lParam);
  }

  std::vector<std::wstring> menuTexts;

 private:
  Tray& tray_;
};

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TESSALY_REQUIRE_DISPLAY();
    ASSERT_TRUE(owner.create());
    host.owner = owner.hwnd();
  }
  void callback(UINT mouseMessage) {
    SendMessageW(owner.hwnd(), Tray::kCallbackMessage, Tray::kIconId, mouseMessage);
  }

  FakeHost host;
  Tray tray{host};
  Owner owner{tray};
};

TEST_F(TrayTest, DoubleClickAsksToEnterUnlessTheClockIsUpBehindAPassword) {
  host.state.screensaverActive = false;
  callback(WM_LBUTTONDOWN);
  callback(WM_LBUTTONUP);
  callback(WM_LBUTTONDBLCLK);
  EXPECT_EQ(host.entries, std::vector<EntryPath>{EntryPath::kTrayDoubleClick});

  host.entries.clear();
  host.state.screensaverActive = true;
  host.state.passwordEnabled = true;
  callback(WM_LBUTTONDBLCLK);
  callback(WM_RBUTTONUP);  // would open the menu; ignored, so the test does not block
  EXPECT_TRUE(host.entries.empty());
}

TEST_F(TrayTest, TheRightClickMenuOffersItsThreeItemsInOrder) {
  host.state.screensaverActive = false;
  ASSERT_TRUE(tray.addIcon(owner.hwnd()));
  callback(WM_RBUTTONUP);  // returns once the menu has been dismissed
  EXPECT_EQ(owner.menuTexts, (std::vector<std::wstring>{L"进入屏保", L"设置", L"退出"}));
  EXPECT_TRUE(host.entries.empty()) << "dismissed: nothing chosen";
  EXPECT_EQ(host.ended, 0);
}

TEST_F(TrayTest, MenuItemsEnterOpenSettingsOrEndTheProcess) {
  tray.chooseMenuItem(TrayMenuItem::kEnter);
  EXPECT_EQ(host.entries, std::vector<EntryPath>{EntryPath::kTrayMenu});
  tray.chooseMenuItem(TrayMenuItem::kSettings);
  EXPECT_EQ(host.settingsOpened, 1);
  tray.chooseMenuItem(TrayMenuItem::kNone);
  EXPECT_EQ(host.ended, 0);
}

TEST_F(TrayTest, EveryExitOfTheProgramTakesTheIconAwayFirst) {
  // "退出" in the menu, and the loading screen's close button.
  const std::pair<const char*, std::function<void(Tray&)>> exits[] = {
      {"退出", [](Tray& t) { t.chooseMenuItem(TrayMenuItem::kExit); }},
      {"close button", [](Tray& t) { t.endProcess(); }},
  };
  for (const auto& [name, exit] : exits) {
    host.ended = 0;
    host.iconKnownAtEnd = true;
    ASSERT_TRUE(tray.addIcon(owner.hwnd())) << name;
    ASSERT_TRUE(host.iconKnown()) << name;
    exit(tray);
    EXPECT_EQ(host.ended, 1) << name;
    EXPECT_FALSE(host.iconKnownAtEnd)
        << name << ": the shell still had our icon when the process ended";
  }
}

TEST_F(TrayTest, TheIconComesBackWhenTheShellAnnouncesANewTaskbar) {
  ASSERT_TRUE(tray.addIcon(owner.hwnd()));
  // The shell lost its icons (as when it restarts).
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = owner.hwnd();
  data.uID = Tray::kIconId;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data)) << "gone from the shell";

  SendMessageW(owner.hwnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(tray.iconAdded());
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data)) << "known to the shell again";
}

// A notification toolbar of our own, in the shell's window classes.
class FakeShell {
 public:
  explicit FakeShell(bool withPager) {
    registerClass(L"Shell_TrayWnd", &DefWindowProcW);
    registerClass(L"TrayNotifyWnd", &DefWindowProcW);
    registerClass(L"SysPager", &DefWindowProcW);
    registerClass(L"ToolbarWindow32", &FakeShell::toolbarProc);
    // Topmost, as the real taskbar is, and made after it: the first window of
    // its class in the order of the windows, so the sweep finds this one and
    // not the real taskbar on Windows (Wine's desktop may have none).
    tray_ = CreateWindowExW(WS_EX_TOPMOST, L"Shell_TrayWnd", L"", WS_POPUP, 0, 1040, 1920, 40,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND notify = CreateWindowExW(0, L"TrayNotifyWnd", L"", WS_CHILD, 1600, 0, 320, 40, tray_,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND parent = notify;
    if (withPager) {
      parent = CreateWindowExW(0, L"SysPager", L"", WS_CHILD, 0, 0, 200, 40, notify, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }
    CreateWindowExW(0, L"ToolbarWindow32", L"", WS_CHILD, 0, 0, 200, 40, parent, nullptr,
                    GetModuleHandleW(nullptr), nullptr);
    moves().clear();
  }
  ~FakeShell() { DestroyWindow(tray_); }

  static std::vector<std::pair<int, int>>& moves() {
    static std::vector<std::pair<int, int>> m;
    return m;
  }

 private:
  static void registerClass(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);  // once per test program; later calls fail harmlessly
  }
  static LRESULT CALLBACK toolbarProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_MOUSEMOVE) {
      EXPECT_EQ(wp, 0u) << "no key flags";
      moves().emplace_back(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
      return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
  }
  HWND tray_ = nullptr;
};

TEST(TraySweep, PassesThePointerOverTheWholeToolbarRowByRow) {
  TESSALY_REQUIRE_DISPLAY();
  FakeShell shell(true);
  ASSERT_NE(findNotificationToolbar(), nullptr);
  sweepNotificationArea();
  const auto& moves = FakeShell::moves();
  ASSERT_EQ(moves.size(), 2000u) << "20 rows of 100 points on a 200 x 40 toolbar";
  EXPECT_EQ(moves.front(), std::make_pair(2, 2));
  EXPECT_EQ(moves[100], std::make_pair(2, 4));
  EXPECT_EQ(moves.back(), std::make_pair(200, 40));
}

TEST(TraySweep, AShellThatStopsAnsweringDoesNotHoldUpTheExit) {
  TESSALY_REQUIRE_DISPLAY();
  // The shell's thread makes its toolbar, then hangs: it takes no messages
  // until the sweep has returned.
  UniqueHandle made(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread shellThread([&] {
    FakeShell shell(true);
    SetEvent(made.get());
    WaitForSingleObject(release.get(), INFINITE);
  });
  WaitForSingleObject(made.get(), INFINITE);
  sweepNotificationArea();
  SetEvent(release.get());
  shellThread.join();
}

TEST(TraySweep, IsSkippedWhenAStepOfTheWayIsMissing) {
  TESSALY_REQUIRE_DISPLAY();
  FakeShell shell(false);
  EXPECT_EQ(findNotificationToolbar(), nullptr);
  sweepNotificationArea();
  EXPECT_TRUE(FakeShell::moves().empty());
}

}  // namespace
}  // namespace tessaly
