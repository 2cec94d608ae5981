// The 显示器 box under Wine: opened over the settings window from the 显示
// tab, its rows for three monitors given to it, what a click and a key store,
// what a screen reader hears, and how it closes: Esc, its close button, and
// with the settings window at a gated entry.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "base/text_win.h"
#include "config/config_file_win.h"
#include "display/display_win.h"
#include "settings/settings_window_win.h"
#include "tests/win/screen_reader.h"
#include "tests/win/shadow_gui_support.h"
#include "tests/win/test_window.h"

namespace tessaly {
namespace {

using testing::hear;

class QuietServices final : public SettingsServices {
 public:
  std::vector<std::string> messages;
  void patchClockPage(const AppSettings&) override {}
  AutostartOutcome applyAutostart(bool) override { return AutostartOutcome::Removed; }
  void beginHotkeyCapture() override {}
  void showMessage(std::string_view text, std::string_view) override {
    messages.emplace_back(text);
  }
};

// Three monitors: a portrait one left of the primary, a small one right of it.
std::vector<MonitorFacts> threeMonitors() {
  return {{{-1080, 0, 1080, 1920}, false, 96, "Left Portrait", "LPT0001-1"},
          {{0, 0, 2560, 1440}, true, 144, "Middle Wide", "MID0002-2"},
          {{2560, 0, 1280, 1024}, false, 96, "", "RGT0003-3"}};
}

class MonitorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TESSALY_REQUIRE_DISPLAY();
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CreateDirectoryW(widen(folder_).c_str(), nullptr);
    DeleteFileW(widen(folder_ + "\\config.ini").c_str());
    SettingsStore::applyDefaults(settings);
    store.loadOrCreate(settings);
    window.open();
    ASSERT_TRUE(window.visible());
  }
  void TearDown() override {
    holdShift(false);
    if (window.exists()) window.controls().closeButton.click();
    DeleteFileW(widen(folder_ + "\\config.ini").c_str());
    RemoveDirectoryW(widen(folder_).c_str());
    CoUninitialize();
  }
  MonitorWindow& box() { return window.displayTab().monitorWindow(); }
  MonitorWindow::Row& row(std::size_t i) { return *box().rows().at(i); }
  std::string stored(std::string_view key) { return store.readSetting(key, "<absent>"); }
  static void click(const Control& control) { SendMessageW(control.hwnd(), BM_CLICK, 0, 0); }
  static void press(UINT vk) {
    HWND focus = GetFocus();
    SendMessageW(focus, WM_KEYDOWN, vk, 1);
    if (IsWindow(focus)) SendMessageW(focus, WM_KEYUP, vk, 0xC0000001);
  }
  static void holdShift(bool held) {
    BYTE state[256]{};
    GetKeyboardState(state);
    state[VK_SHIFT] = held ? 0x80 : 0;
    state[VK_CONTROL] = 0;
    SetKeyboardState(state);
  }
  COLORREF drawnColour(std::size_t monitor) {
    const Rect r = box().drawnMonitors().at(monitor);
    RedrawWindow(box().hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(box().hwnd());
    // Off the centre, clear of the number drawn there.
    const COLORREF c = GetPixel(dc, r.left + 4, r.top + r.height / 2);
    ReleaseDC(box().hwnd(), dc);
    return c;
  }

  static std::string makeFolderName() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    return narrow(base) + "tessaly-monitors-" + std::to_string(GetCurrentProcessId());
  }

  std::string folder_ = makeFolderName();
  ConfigFile file_{folder_ + "\\config.ini"};
  DpapiVault vault_;
  SettingsStore store{file_, vault_};
  AppSettings settings;
  QuietServices services;
  SettingsWindow window{settings, store, services};
};

TEST_F(MonitorWindowTest, TheTabsButtonOpensItOverTheSettingsWindowWithTheMonitorsThereAre) {
  DisplayTab::Controls& d = window.displayTab().controls();
  EXPECT_EQ(d.monitorsButton.text(), "显示器…");
  d.monitorsButton.click();
  ASSERT_TRUE(box().visible());
  EXPECT_EQ(GetWindow(box().hwnd(), GW_OWNER), window.hwnd());
  EXPECT_FALSE(IsWindowEnabled(window.hwnd())) << "modal to the settings window";
  EXPECT_EQ(GetForegroundWindow(), box().hwnd());
  ASSERT_EQ(box().rows().size(), monitorList().size());
  // Windows' own name of each monitor, or the description of its device.
  for (const auto& row : box().rows()) EXPECT_NE(row->name.text(), "");
  EXPECT_EQ(testing::awarenessOf(box().hwnd()), DPI_AWARENESS_UNAWARE);
  RECT r{};
  GetWindowRect(box().hwnd(), &r);
  EXPECT_EQ(r.right - r.left, MonitorWindow::kWidth);
  EXPECT_EQ(r.bottom - r.top, MonitorWindow::heightFor(monitorList().size()));
  EXPECT_NE(GetPropW(box().hwnd(), kShadowInfoProp), nullptr) << "the violet shadow";
  // The first run's file stays as it was until a row is clicked.
  EXPECT_EQ(stored("主时钟显示器"), "<absent>");
  EXPECT_EQ(stored("时钟显示器"), "<absent>");
  EXPECT_EQ(stored("黑屏显示器"), "<absent>");

  // "设置" again while the box is open: the box comes to the front.
  SetForegroundWindow(GetDesktopWindow());
  window.open();
  EXPECT_EQ(GetForegroundWindow(), box().hwnd());

  box().closeButton().click();
  EXPECT_FALSE(box().exists());
  EXPECT_TRUE(IsWindowEnabled(window.hwnd()));
  EXPECT_TRUE(window.visible());
}

TEST_F(MonitorWindowTest, RowsShowEachMonitorAndClicksStoreItsRoleAndTheMainClock) {
  box().open(window.hwnd(), threeMonitors());
  ASSERT_EQ(box().rows().size(), 3u);
  const struct {
    const char* number;
    const char* name;
    const char* detail;
    const char* role;
    bool roleOpen;
    bool main;
  } shown[] = {
      {"1", "Left Portrait", "1080×1920，100%", "时钟", true, false},
      {"2", "Middle Wide", "2560×1440，150%，主", "时钟", false, true},
      {"3", "显示器 3", "1280×1024，100%", "时钟", true, false},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row(i).number.text(), shown[i].number);
    EXPECT_EQ(row(i).name.text(), shown[i].name);
    EXPECT_EQ(row(i).detail.text(), shown[i].detail);
    EXPECT_EQ(row(i).role.text(), shown[i].role);
    EXPECT_EQ(!row(i).role.disabled(), shown[i].roleOpen);
    EXPECT_EQ(row(i).main.checked(), shown[i].main);
    EXPECT_EQ(row(i).main.text(), "主时钟");
  }
  // The drawing: the portrait monitor taller than wide, left of the primary.
  const std::vector<Rect> drawn = box().drawnMonitors();
  EXPECT_GT(drawn[0].height, drawn[0].width);
  EXPECT_EQ(drawn[0].left + drawn[0].width, drawn[1].left);
  EXPECT_EQ(drawn[1].left + drawn[1].width, drawn[2].left);
  EXPECT_EQ(drawnColour(1), ToggleSwitch::kOnColour) << "the main clock in the accent";

  click(row(2).role);
  EXPECT_EQ(stored("黑屏显示器"), "RGT0003-3");
  EXPECT_EQ(row(2).role.text(), "黑屏");
  EXPECT_EQ(hear(row(2).role.hwnd()).name, "显示器 3：黑屏");
  const COLORREF black = drawnColour(2);
  EXPECT_LT(GetRValue(black) + GetGValue(black) + GetBValue(black), 150) << std::hex << black;

  click(row(0).main);
  EXPECT_EQ(stored("主时钟显示器"), "LPT0001-1");
  EXPECT_TRUE(row(0).main.checked());
  EXPECT_FALSE(row(1).main.checked());
  EXPECT_TRUE(row(0).role.disabled());
  EXPECT_FALSE(row(1).role.disabled()) << "the primary has a role of its own to give now";
  EXPECT_EQ(settings.mainMonitor, "LPT0001-1");
  EXPECT_EQ(settings.blackMonitors, std::vector<std::string>{"RGT0003-3"});
  EXPECT_TRUE(services.messages.empty());
  EXPECT_FALSE(IsWindowEnabled(window.hwnd())) << "still modal after the clicks";
}

// Tab reaches every open control row by row, each with a name of its own;
// Space works the one with the focus, Esc closes the box and only the box.
TEST_F(MonitorWindowTest, KeyboardAndScreenReader) {
  box().open(window.hwnd(), threeMonitors());
  SetFocus(box().hwnd());
  std::vector<HWND> seen;
  for (int i = 0; i < 20; ++i) {
    press(VK_TAB);
    if (!seen.empty() && GetFocus() == seen.front()) break;
    seen.push_back(GetFocus());
  }
  const std::vector<HWND> expected{box().closeButton().hwnd(), row(0).role.hwnd(),
                                   row(0).main.hwnd(),         row(1).main.hwnd(),
                                   row(2).role.hwnd(),         row(2).main.hwnd()};
  EXPECT_EQ(seen, expected) << "the main monitor's role button is closed";
  // The same texts on every row: the names say which monitor.
  const struct {
    HWND window;
    const char* name;
  } heard[] = {
      {box().closeButton().hwnd(), "关闭"},     {row(0).role.hwnd(), "显示器 1：时钟"},
      {row(0).main.hwnd(), "显示器 1：主时钟"}, {row(1).main.hwnd(), "显示器 2：主时钟"},
      {row(2).role.hwnd(), "显示器 3：时钟"},   {row(0).name.hwnd(), "Left Portrait"},
  };
  for (const auto& h : heard) EXPECT_EQ(hear(h.window).name, h.name);

  holdShift(true);
  SetFocus(row(0).role.hwnd());
  press(VK_TAB);
  EXPECT_EQ(GetFocus(), box().closeButton().hwnd());
  holdShift(false);

  SetFocus(row(0).role.hwnd());
  press(VK_SPACE);
  EXPECT_EQ(stored("黑屏显示器"), "LPT0001-1");
  SetFocus(row(2).main.hwnd());
  press(VK_SPACE);
  EXPECT_EQ(stored("主时钟显示器"), "RGT0003-3");
  EXPECT_NE(GetWindowLongPtrW(row(1).main.hwnd(), GWL_STYLE) & WS_TABSTOP, 0)
      << "a choice no longer chosen stays a stop";

  press(VK_ESCAPE);
  EXPECT_FALSE(box().exists());
  EXPECT_TRUE(window.exists()) << "Esc closes the box, not the settings window";
  EXPECT_TRUE(IsWindowEnabled(window.hwnd()));
}

// A gated entry closes the settings window with everything it opened.
TEST_F(MonitorWindowTest, ClosesWithTheSettingsWindowAtAGatedEntry) {
  box().open(window.hwnd(), threeMonitors());
  ASSERT_TRUE(box().exists());
  HWND boxWindow = box().hwnd();
  window.closeForGate();
  EXPECT_FALSE(window.exists());
  EXPECT_FALSE(box().exists());
  EXPECT_FALSE(IsWindow(boxWindow));

  // Opened again, it reads the file again and is whole.
  store.writeSetting("主时钟显示器", "RGT0003-3");
  window.open();
  box().open(window.hwnd(), threeMonitors());
  ASSERT_EQ(box().rows().size(), 3u);
  EXPECT_TRUE(row(2).main.checked());
  EXPECT_FALSE(row(1).role.disabled());
}

}  // namespace
}  // namespace tessaly
