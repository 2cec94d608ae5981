// The tray icon's Windows side: the callback message reaching the right
// action, the icon coming back when the shell announces a new taskbar, and the
// exit sweep over a notification toolbar.
#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include <utility>
#include <vector>

#include "tests/win/shadow_gui_support.h"
#include "tray/tray_win.h"
#include "ui/window_win.h"

namespace tessaly {
namespace {

class FakeHost : public TrayHost {
 public:
  const AppState& trayState() override { return state; }
  void enterFromTray(EntryPath path) override { entries.push_back(path); }
  void openSettingsFromTray() override { ++settingsOpened; }
  void endProcessFromTray() override { ++ended; }

  AppState state;
  std::vector<EntryPath> entries;
  int settingsOpened = 0;
  int ended = 0;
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
    return defaultProc(message, wParam, lParam);
  }

 private:
  Tray& tray_;
};

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TESSALY_REQUIRE_DISPLAY();
    ASSERT_TRUE(owner.create());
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
  host.state.settings.passwordEnabled = true;
  callback(WM_LBUTTONDBLCLK);
  callback(WM_RBUTTONUP);  // would open the menu; ignored, so the test does not block
  EXPECT_TRUE(host.entries.empty());
}

TEST_F(TrayTest, MenuItemsEnterOpenSettingsOrEndTheProcess) {
  tray.chooseMenuItem(TrayMenuItem::kEnter);
  EXPECT_EQ(host.entries, std::vector<EntryPath>{EntryPath::kTrayMenu});
  tray.chooseMenuItem(TrayMenuItem::kSettings);
  EXPECT_EQ(host.settingsOpened, 1);
  tray.chooseMenuItem(TrayMenuItem::kNone);
  EXPECT_EQ(host.ended, 0);
  ASSERT_TRUE(tray.addIcon(owner.hwnd()));
  tray.chooseMenuItem(TrayMenuItem::kExit);
  EXPECT_EQ(host.ended, 1);
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = owner.hwnd();
  data.uID = Tray::kIconId;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data))
      << "the shell no longer has our icon when the process ends";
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
    tray_ = CreateWindowExW(0, L"Shell_TrayWnd", L"", WS_POPUP, 0, 1040, 1920, 40, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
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

TEST(TraySweep, IsSkippedWhenAStepOfTheWayIsMissing) {
  TESSALY_REQUIRE_DISPLAY();
  FakeShell shell(false);
  EXPECT_EQ(findNotificationToolbar(), nullptr);
  sweepNotificationArea();
  EXPECT_TRUE(FakeShell::moves().empty());
}

}  // namespace
}  // namespace tessaly
