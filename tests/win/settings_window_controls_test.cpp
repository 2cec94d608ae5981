// The controls the settings window adds to the control layer: which changes
// reach onChange (the user's, never our own), the slider's range, the tab
// control's pages and the switch's picture.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "base/text_win.h"
#include "settings/settings_fonts_win.h"
#include "ui/check_box_win.h"
#include "ui/link_label_win.h"
#include "ui/slider_win.h"
#include "ui/tab_control_win.h"
#include "ui/toggle_switch_win.h"
#include "ui/window_win.h"
#include "tests/win/shadow_gui_support.h"

namespace tessaly {
namespace {

class Host : public Window<Host> {
 public:
  static const wchar_t* className() { return L"TessalySettingsControlsHost"; }
  static HBRUSH background() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }
  bool create() {
    return createWindow(0, L"host", WS_POPUP | WS_VISIBLE, 50, 50, 460, 200) != nullptr;
  }
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (Control::route(message, wParam, lParam, result)) return result;
    return defaultProc(message, wParam, lParam);
  }
};

class SettingsControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TESSALY_REQUIRE_DISPLAY();
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    ASSERT_TRUE(host.create());
  }
  static void key(const Control& control, UINT vk) {
    SendMessageW(control.hwnd(), WM_KEYDOWN, vk, 1);
    SendMessageW(control.hwnd(), WM_KEYUP, vk, 0xC0000001);
  }
  Host host;
  int changes = 0;
};

TEST_F(SettingsControlsTest, BoxAndSwitchReportClicksButNotValuesSetFromCode) {
  CheckBox box;
  ToggleSwitch toggle;
  ASSERT_TRUE(box.create(host.hwnd(), {10, 10, 104, 26}, "开机自启"));
  ASSERT_TRUE(toggle.create(host.hwnd(), {10, 50, 72, 26}));
  box.onChange = [&] { ++changes; };
  toggle.onChange = [&] { ++changes; };

  box.setChecked(true);
  toggle.setOn(true);
  EXPECT_TRUE(box.checked());
  EXPECT_TRUE(toggle.on());
  EXPECT_EQ(changes, 0);

  SendMessageW(box.hwnd(), BM_CLICK, 0, 0);
  SendMessageW(toggle.hwnd(), BM_CLICK, 0, 0);
  EXPECT_FALSE(box.checked());
  EXPECT_FALSE(toggle.on());
  EXPECT_EQ(changes, 2);
}

// A link acts on a click and on nothing the keyboard does: no tab stop, and a
// key reaching it (the Return that closes a message box) sets nothing off.
TEST_F(SettingsControlsTest, LinkActsOnClicksOnly) {
  LinkLabel link;
  ASSERT_TRUE(link.create(host.hwnd(), {10, 10, 72, 26}, "打开日志"));
  link.onClick = [&] { ++changes; };
  EXPECT_EQ(GetWindowLongPtrW(link.hwnd(), GWL_STYLE) & WS_TABSTOP, 0);
  key(link, VK_RETURN);
  key(link, VK_SPACE);
  EXPECT_EQ(changes, 0);
  SendMessageW(host.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(link.hwnd()), STN_CLICKED),
               reinterpret_cast<LPARAM>(link.hwnd()));
  EXPECT_EQ(changes, 1);
  EXPECT_NE(GetWindowLongPtrW(link.hwnd(), GWL_STYLE) & SS_NOTIFY, 0);
}

TEST_F(SettingsControlsTest, SwitchFlipsOnEachOfTwoQuickClicks) {
  ToggleSwitch toggle;
  ASSERT_TRUE(toggle.create(host.hwnd(), {10, 50, 72, 26}));
  toggle.onChange = [&] { ++changes; };
  const LPARAM at = MAKELPARAM(20, 10);
  // The second press of a quick pair comes as a double-click.
  for (UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
    SendMessageW(toggle.hwnd(), press, MK_LBUTTON, at);
    SendMessageW(toggle.hwnd(), WM_LBUTTONUP, 0, at);
  }
  EXPECT_FALSE(toggle.on());
  EXPECT_EQ(changes, 2);
}

TEST_F(SettingsControlsTest, SliderKeepsItsValuesInRangeAndReportsOnlyMoves) {
  Slider slider;
  ASSERT_TRUE(slider.create(host.hwnd(), {10, 10, 176, 26}, 1, 600));
  slider.onChange = [&] { ++changes; };
  const struct {
    int set, expected;
  } positions[] = {{120, 120}, {601, 600}, {0, 1}, {-5, 1}, {600, 600}};
  for (const auto& p : positions) {
    slider.setPosition(p.set);
    EXPECT_EQ(slider.position(), p.expected) << p.set;
    slider.setSecondValue(p.set);
    EXPECT_EQ(slider.secondValue(), p.expected) << p.set;
  }
  EXPECT_EQ(changes, 0);

  key(slider, VK_RIGHT);  // at the end already: nothing moves
  EXPECT_EQ(changes, 0);
  key(slider, VK_LEFT);
  EXPECT_EQ(slider.position(), 599);
  EXPECT_EQ(changes, 1);
  key(slider, VK_HOME);
  EXPECT_EQ(slider.position(), 1);
  EXPECT_EQ(changes, 2);
}

TEST_F(SettingsControlsTest, TabTitlesShowTheirPageAndRouteItsControls) {
  TabControl tabs;
  ASSERT_TRUE(tabs.create(host.hwnd(), {0, 39, 456, 160}, {"基础设置", "附加设置", "关于"}));
  tabs.onChange = [&] { ++changes; };
  CheckBox onSecond;
  ASSERT_TRUE(onSecond.create(tabs.page(1), TabControl::placeOnPage({123, 26, 110, 26}), "x"));
  int boxChanges = 0;
  onSecond.onChange = [&] { ++boxChanges; };

  auto clickTitle = [&](int index) {
    const Rect r = tabs.titleRect(index);
    const LPARAM at = MAKELPARAM(r.left + r.width / 2, r.top + r.height / 2);
    SendMessageW(tabs.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(tabs.hwnd(), WM_LBUTTONUP, 0, at);
  };
  auto shown = [&] {
    std::vector<bool> v;
    for (int i = 0; i < tabs.count(); ++i) v.push_back(IsWindowVisible(tabs.page(i)) != FALSE);
    return v;
  };
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  clickTitle(1);
  EXPECT_EQ(tabs.selected(), 1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(changes, 1);
  clickTitle(1);  // the page shown already
  EXPECT_EQ(changes, 1);
  tabs.select(2);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(changes, 1) << "selecting from code is no change";

  // A control on a page sits where the layout puts it relative to the tab
  // control, and its notifications reach it through the page.
  RECT box{}, tab{};
  GetWindowRect(onSecond.hwnd(), &box);
  GetWindowRect(tabs.hwnd(), &tab);
  EXPECT_EQ(box.left - tab.left, 123);
  EXPECT_EQ(box.top - tab.top, 26);
  SendMessageW(onSecond.hwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(boxChanges, 1);
}

TEST_F(SettingsControlsTest, SwitchIsDrawnVioletOnAndGreyOff) {
  ToggleSwitch toggle;
  ASSERT_TRUE(toggle.create(host.hwnd(), {10, 50, 72, 26}));
  // Pixels just inside the track's two ends: the knob covers one end, the
  // track's colour shows at the other.
  auto colourAt = [&](int x) {
    RedrawWindow(toggle.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(toggle.hwnd());
    const COLORREF c = GetPixel(dc, x, 13);
    ReleaseDC(toggle.hwnd(), dc);
    return c;
  };
  const int leftEnd = 72 / 2 - 18, rightEnd = 72 / 2 + 18;
  toggle.setOn(true);
  const COLORREF on = colourAt(leftEnd);
  EXPECT_GT(GetBValue(on), GetGValue(on) + 100) << std::hex << on;
  EXPECT_GT(GetRValue(on), GetGValue(on) + 50) << std::hex << on;
  EXPECT_EQ(colourAt(rightEnd), RGB(255, 255, 255)) << "the knob, right";

  toggle.setOn(false);
  EXPECT_EQ(colourAt(leftEnd), RGB(255, 255, 255)) << "the knob, left";
  const COLORREF off = colourAt(rightEnd);
  EXPECT_EQ(GetRValue(off), GetGValue(off)) << std::hex << off;
  EXPECT_LT(GetRValue(off), 230) << std::hex << off;
}

// Some family the system has, whatever it is.
std::string anInstalledFace() {
  std::wstring found;
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(
      dc, &lf,
      [](const LOGFONTW* f, const TEXTMETRICW*, DWORD, LPARAM out) -> int {
        if (f->lfFaceName[0] == L'\0' || f->lfFaceName[0] == L'@') return 1;
        *reinterpret_cast<std::wstring*>(out) = f->lfFaceName;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return narrow(found);
}

TEST(SettingsFonts, MissingFacesFallBackToInstalledOnes) {
  EXPECT_FALSE(fontFaceInstalled("No Such Face 字体"));
  EXPECT_FALSE(fontFaceInstalled(""));
  const std::string installed = anInstalledFace();
  ASSERT_FALSE(installed.empty());
  EXPECT_EQ(firstInstalledFace({"No Such Face", installed}), installed);
  EXPECT_EQ(firstInstalledFace({"No Such Face"}), "");

  const SettingsFonts fonts = SettingsFonts::make();
  for (HFONT font : {fonts.text.get(), fonts.title.get(), fonts.tabs.get(), fonts.prompt.get()}) {
    ASSERT_NE(font, nullptr);
  }
  LOGFONTW tabs{}, prompt{};
  GetObjectW(fonts.tabs.get(), sizeof(tabs), &tabs);
  GetObjectW(fonts.prompt.get(), sizeof(prompt), &prompt);
  // Whichever face was found, the heavier fonts keep their weight.
  EXPECT_GE(tabs.lfWeight, FW_NORMAL);
  EXPECT_EQ(prompt.lfWeight, FW_BLACK);
  // Never a face the system does not have (it would pick a font without
  // Chinese glyphs): the face asked for is installed.
  for (const LOGFONTW* lf : {&tabs, &prompt}) {
    EXPECT_TRUE(fontFaceInstalled(narrow(lf->lfFaceName))) << narrow(lf->lfFaceName);
  }
}

}  // namespace
}  // namespace tessaly
