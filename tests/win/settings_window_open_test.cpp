// The settings window itself under Wine: its controls by name and place, what
// it shows on a first-run config.ini, its opening sequence, its handlers
// driven through the real controls, the capture overlay and closing.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "app/paths_win.h"
#include "base/text_win.h"
#include "config/config_file_win.h"
#include "settings/settings_window_win.h"
#include "ui/dialog_keys_win.h"
#include "tests/win/screen_reader.h"
#include "tests/win/shadow_gui_support.h"
#include "tests/win/test_window.h"

namespace tessaly {
namespace {

// Stands in for the real services and keeps a record of each call, so a test can tell a change
// that reached them from one that did not. The fixture owns one per test, so the records start
// empty each time.
class RecordingServices final : public SettingsServices {
 public:
  std::vector<AppSettings> patches;
  std::vector<bool> autostartCalls;
  std::vector<std::string> messages;  // "title|text"
  int captures = 0;

  // Stores a copy of the settings as they stood at the call, so patches.back() shows the values of
  // the last patch even if the window changes its settings afterwards.
  void patchClockPage(const AppSettings& settings) override { patches.push_back(settings); }
  AutostartOutcome applyAutostart(bool enabled) override {
    autostartCalls.push_back(enabled);
    return enabled ? AutostartOutcome::RegisteredForMachine : AutostartOutcome::Removed;
  }
  void beginHotkeyCapture() override { ++captures; }
  void showMessage(std::string_view text, std::string_view title) override {
    // The title goes first although it is the second parameter: the text 密码不能为空 under the title
    // 信息： is kept as "信息：|密码不能为空".
    messages.push_back(std::string(title) + "|" + std::string(text));
  }
};

// Gives each test a first-run config.ini and a window that is not open yet. Tests call open()
// themselves, which leaves them room to write keys or a password into the store beforehand.
class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TESSALY_REQUIRE_DISPLAY();
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    CreateDirectoryW(widen(folder_).c_str(), nullptr);
    // The folder name is the same for every test of the process, so a config.ini left behind by a
    // broken run must go before loadOrCreate, or the test would start on old values instead of a
    // first run.
    DeleteFileW(widen(configPath()).c_str());
    SettingsStore::applyDefaults(settings);
    store.loadOrCreate(settings);  // the first run writes config.ini
  }
  void TearDown() override {
    // Closed through its own button, as a user would, and before the file under it is deleted. A
    // test that has already closed the window skips this.
    if (window.exists()) window.controls().closeButton.click();
    DeleteFileW(widen(configPath()).c_str());
    // RemoveDirectoryW removes only an empty folder, so config.ini has to be deleted first.
    RemoveDirectoryW(widen(folder_).c_str());
  }
  std::string configPath() const { return folder_ + "\\config.ini"; }
  // The fallback tells a key that is missing from the file apart from one stored with an empty
  // value.
  std::string stored(std::string_view key) { return store.readSetting(key, "<absent>"); }
  SettingsWindow::Controls& c() { return window.controls(); }

  // A control's place relative to the window's client area, or to the tab
  // control for the controls of a page, as the layout gives them.
  Rect placeOf(const Control& control, bool onPage) {
    // GetWindowRect answers in screen coordinates, so the origin taken off has to be a screen
    // point too. With the window's client area at (500, 300) the tab control starts at (500, 339);
    // a box on a page at screen (628, 357) then comes out as (128, 18), the numbers the layout
    // table uses.
    RECT r{};
    GetWindowRect(control.hwnd(), &r);
    POINT origin{0, 0};
    if (onPage) {
      RECT tabs{};
      GetWindowRect(c().tabs.hwnd(), &tabs);
      origin = {tabs.left, tabs.top};
    } else {
      ClientToScreen(window.hwnd(), &origin);
    }
    return {r.left - origin.x, r.top - origin.y, r.right - r.left, r.bottom - r.top};
  }

  // The user's ways of changing controls.
  static void click(const Control& control) { SendMessageW(control.hwnd(), BM_CLICK, 0, 0); }
  // Sends the key straight to the given control, whether or not it has the focus. The second
  // lParam has the two top bits set, as Windows does for a key released after being down, with a
  // repeat count of 1.
  static void key(const Control& control, UINT vk) {
    SendMessageW(control.hwnd(), WM_KEYDOWN, vk, 1);
    SendMessageW(control.hwnd(), WM_KEYUP, vk, 0xC0000001);
  }

  static std::string makeFolderName() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // GetTempPathW ends its path with a backslash, so the name is appended directly. The process
    // id keeps test programs running side by side out of each other's folder: process 4120 uses
    // tessaly-settings-4120.
    return narrow(base) + "tessaly-settings-" + std::to_string(GetCurrentProcessId());
  }

  // The order of these members matters, since they are built from top to bottom: file_ needs
  // folder_, store needs file_ and vault_, and window needs settings, store and services.
  // Destruction runs the other way, so the window goes before what it was given.
  std::string folder_ = makeFolderName();
  ConfigFile file_{folder_ + "\\config.ini"};
  DpapiVault vault_;
  SettingsStore store{file_, vault_};
  AppSettings settings;
  RecordingServices services;
  SettingsWindow window{settings, store, services};
};

TEST_F(SettingsWindowTest, EveryControlByPlaceAndTextWithTheFirstRunValues) {
  std::string firstRun;
  // Read before the window opens, to be compared with the file's content afterwards.
  ASSERT_TRUE(readWholeFile(configPath(), firstRun));
  window.open();
  ASSERT_TRUE(window.visible());
  wchar_t name[64] = {};
  GetClassNameW(window.hwnd(), name, 64);
  EXPECT_EQ(narrow(name), "设置窗口");
  GetWindowTextW(window.hwnd(), name, 64);
  EXPECT_EQ(narrow(name), "设置窗口");
  RECT r{};
  GetWindowRect(window.hwnd(), &r);
  EXPECT_EQ(r.right - r.left, 455);
  EXPECT_EQ(r.bottom - r.top, 200);
  // Without a caption or a sizing border the title and the close button have to be controls of the
  // window, which is why both appear in the table below.
  EXPECT_EQ(GetWindowLongPtrW(window.hwnd(), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
  // Laid out in 96-DPI pixels: Windows scales it as a whole at every scale,
  // its controls and its shadow with it, while the clock beside it is per-monitor aware.
  EXPECT_EQ(testing::awarenessOf(window.hwnd()), DPI_AWARENESS_UNAWARE);
  EXPECT_EQ(testing::awarenessOf(c().passwordEdit.hwnd()), DPI_AWARENESS_UNAWARE);
  EXPECT_NE(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
            DPI_AWARENESS_UNAWARE)
      << "the thread's own awareness is back once the window is made";

  // The path holds the process id, so the text is put together here. It must stay a named
  // variable: the table keeps only the pointer from c_str().
  const std::string configText = "配置文件：" + configPath();
  // One row per control, with the place measured from the tab control when onPage is set and from
  // the window's client area otherwise. The overlay and its prompt are expected hidden; the small
  // size given for the overlay is the one it has before a capture stretches it.
  const struct {
    const char* name;
    Control* control;
    bool onPage;
    Rect place;
    const char* text;  // null: not checked
    bool visible;
  } layout[] = {
      {"窗口EX1", &c().frame, false, {12, 4, 24, 24}, nullptr, true},
      {"标签EX2", &c().title, false, {163, 6, 128, 26}, "设置", true},
      {"按钮EX1", &c().closeButton, false, {417, 5, 30, 30}, nullptr, true},
      {"选择夹EX1", &c().tabs, false, {0, 39, 456, 160}, nullptr, true},
      {"滤镜EX1", &c().overlay, false, {48, 0, 40, 32}, nullptr, false},
      {"标签EX9", &c().capturePrompt, false, {119, 75, 217, 50}, "请按下按键", false},
      {"选择框EX2", &c().autostartBox, true, {128, 18, 104, 26}, "开机自启", true},
      {"全屏免打扰", &c().fullScreenBox, true, {264, 18, 104, 26}, "全屏免打扰", true},
      {"防烧屏", &c().burnInBox, true, {376, 18, 72, 26}, "防烧屏", true},
      {"选择框EX4", &c().passwordBox, true, {128, 52, 128, 26}, "屏保退出密码", true},
      {"编辑框EX1", &c().passwordEdit, true, {264, 51, 176, 26}, "k3vt", true},
      {"标签EX10", &c().brightnessCaption, true, {128, 88, 80, 26}, "屏保亮度", true},
      {"滑块条EX2", &c().brightnessSlider, true, {216, 88, 224, 26}, nullptr, true},
      {"标签EX11", &c().hourCaption, true, {128, 120, 80, 26}, "时间格式", true},
      {"标签EX12", &c().hour12Caption, true, {226, 120, 72, 26}, "12小时", true},
      {"滑动按钮EX1", &c().hourSwitch, true, {288, 120, 72, 26}, nullptr, true},
      {"标签EX13", &c().hour24Caption, true, {361, 120, 72, 26}, "24小时", true},
      {"选择框EX6", &c().thresholdBox, true, {123, 26, 110, 26}, "自定义阈值", true},
      {"滑块条EX1", &c().thresholdSlider, true, {256, 27, 176, 26}, nullptr, true},
      {"按钮EX4", &c().increaseButton, true, {120, 64, 56, 26}, "增加", true},
      {"按钮EX5", &c().decreaseButton, true, {184, 64, 56, 26}, "减小", true},
      {"标签EX1", &c().thresholdLabel, true, {256, 64, 176, 26}, "120秒", true},
      {"按钮EX6", &c().hotkeyButton, true, {120, 107, 120, 26}, "自定义热键", true},
      {"标签EX7", &c().hotkeyCaption, true, {254, 107, 90, 26}, "当前热键：", true},
      {"标签EX8", &c().hotkeyLabel, true, {349, 107, 83, 26}, "F11键", true},
      {"标签EX3", &c().aboutName, true, {216, 26, 118, 26}, "TESSALY", true},
      {"标签EX6", &c().aboutLine, true, {173, 74, 232, 25}, "一款简约的时钟屏保软件", true},
      {"标签EX4", &c().creditLeft, true, {162, 120, 112, 26}, nullptr, true},
      {"标签EX5", &c().creditRight, true, {294, 120, 112, 26}, nullptr, true},
      // The whole path as its text; only the drawing elides it.
      {"配置文件", &c().configLabel, true, {128, 52, 304, 20}, configText.c_str(), true},
  };
  for (const auto& l : layout) {
    SCOPED_TRACE(l.name);
    // Stops here when a control was never created, since its place and text would mean nothing.
    ASSERT_TRUE(l.control->exists());
    EXPECT_EQ(placeOf(*l.control, l.onPage), l.place);
    if (l.text) {
      EXPECT_EQ(l.control->text(), l.text);
    }
    EXPECT_EQ(l.control->visible(), l.visible);
  }
  EXPECT_EQ(c().tabs.count(), 4);
  EXPECT_EQ(c().tabs.title(0), "基础设置");
  EXPECT_EQ(c().tabs.title(1), "附加设置");
  EXPECT_EQ(c().tabs.title(2), "显示");
  EXPECT_EQ(c().tabs.title(3), "关于");
  EXPECT_EQ(c().passwordEdit.mask(), L'*');

  // What a first-run config.ini shows; opening writes nothing to it.
  std::string afterOpening;
  // Comparing the whole content catches an added key or a changed line anywhere, not just in the
  // values checked below.
  ASSERT_TRUE(readWholeFile(configPath(), afterOpening));
  EXPECT_EQ(afterOpening, firstRun);
  EXPECT_FALSE(c().autostartBox.checked());
  EXPECT_TRUE(c().fullScreenBox.checked());
  EXPECT_FALSE(c().burnInBox.checked());
  EXPECT_FALSE(c().passwordBox.checked());
  EXPECT_FALSE(c().thresholdBox.checked());
  // The password switch is off on a first run, and the box it governs is disabled with it. The
  // threshold slider and its two buttons follow 自定义阈值 in the same way.
  EXPECT_TRUE(c().passwordEdit.disabled());
  // The casts give the list one element type; pointers to different control classes would not
  // deduce to a common one.
  for (Control* control :
       {static_cast<Control*>(&c().thresholdSlider), static_cast<Control*>(&c().increaseButton),
        static_cast<Control*>(&c().decreaseButton)}) {
    EXPECT_TRUE(control->disabled());
  }
  EXPECT_EQ(c().thresholdSlider.position(), 120);
  EXPECT_EQ(c().brightnessSlider.position(), 90);
  EXPECT_EQ(c().brightnessSlider.minimum(), 1);
  EXPECT_EQ(c().brightnessSlider.maximum(), 150);
  EXPECT_EQ(c().thresholdSlider.maximum(), 600);
  // Off stands for 12小时 and on for 24小时, as the stored value shows once the switch is clicked.
  EXPECT_FALSE(c().hourSwitch.on());
  // Values set from code raise no change events.
  EXPECT_TRUE(services.patches.empty());
  EXPECT_TRUE(services.autostartCalls.empty());
}

TEST_F(SettingsWindowTest, OpeningCutsTheCornersAndAttachesTheVioletShadow) {
  window.open();
  // GetWindowRgn copies into a region that must exist already, and returns ERROR when the window
  // has none, so the corner checks below run only against a real shape.
  UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
  ASSERT_NE(GetWindowRgn(window.hwnd(), region.get()), ERROR);
  // (0, 0) and (454, 199) are the first and last pixels of the 455 by 200 window and must be cut
  // away. (7, 7) must be inside already, which limits how deep the rounding may go.
  EXPECT_FALSE(PtInRegion(region.get(), 0, 0));
  EXPECT_FALSE(PtInRegion(region.get(), 454, 199));
  EXPECT_TRUE(PtInRegion(region.get(), 7, 7));
  EXPECT_TRUE(PtInRegion(region.get(), 227, 100));

  // The property must hold the address of the window's own ShadowInfo, not of a copy, so that
  // whoever looks it up sees the same fields as shadowInfo().
  EXPECT_EQ(GetPropW(window.hwnd(), kShadowInfoProp), &window.shadowInfo());
  const ShadowInfo& info = window.shadowInfo();
  EXPECT_EQ(info.color, 0xFF8A2BE2u);
  EXPECT_EQ(info.size, 27.0f);
  EXPECT_EQ(info.offsetX, 6);
  EXPECT_EQ(info.offsetY, 6);
  EXPECT_TRUE(info.allowDirect2D);
  ASSERT_TRUE(IsWindow(info.shadowWindow));
  // Windows destroys an owned window along with its owner, so the shadow cannot outlive the
  // settings window.
  EXPECT_EQ(GetWindow(info.shadowWindow, GW_OWNER), window.hwnd());
  EXPECT_TRUE(IsWindowVisible(info.shadowWindow));

  // "设置" while open brings the same window forward.
  HWND first = window.hwnd();
  window.open();
  EXPECT_EQ(window.hwnd(), first);
}

TEST_F(SettingsWindowTest, UserChangesAreStoredAtOnce) {
  window.open();
  // Each step works a real control, then reads the value back from the store and, where it
  // matters, from the recorded calls or the shared settings.
  click(c().autostartBox);
  EXPECT_EQ(stored("是否自启"), "真");
  EXPECT_EQ(services.autostartCalls, std::vector<bool>{true});

  click(c().fullScreenBox);
  // The box is checked on a first run, so the first click turns it off and the second turns it on
  // again.
  EXPECT_EQ(stored("全屏免打扰"), "假");
  EXPECT_FALSE(settings.fullScreenDoNotDisturb);
  click(c().fullScreenBox);
  EXPECT_EQ(stored("全屏免打扰"), "真");
  EXPECT_TRUE(settings.fullScreenDoNotDisturb);

  // The drift box patches the page too, so the next entry shows it.
  click(c().burnInBox);
  EXPECT_EQ(stored("防烧屏"), "真");
  // The count is one here although three clicks came before on the two boxes above: changing
  // autostart or 全屏免打扰 does not patch the clock page.
  ASSERT_EQ(services.patches.size(), 1u);
  EXPECT_TRUE(services.patches.back().burnInDrift);
  click(c().burnInBox);
  EXPECT_EQ(stored("防烧屏"), "假");
  ASSERT_EQ(services.patches.size(), 2u);
  EXPECT_FALSE(services.patches.back().burnInDrift);
  // Emptied so that the counts below start afresh: one patch after the brightness, two after the
  // hour switch.
  services.patches.clear();

  key(c().brightnessSlider, VK_END);
  EXPECT_EQ(c().brightnessSlider.position(), 150);
  EXPECT_EQ(stored("屏保亮度"), "150");
  // Exactly one patch for one key press; the key's release must not add another.
  ASSERT_EQ(services.patches.size(), 1u);
  EXPECT_EQ(services.patches.back().brightness, 150);

  click(c().hourSwitch);
  EXPECT_TRUE(c().hourSwitch.on());
  EXPECT_EQ(stored("小时制"), "24小时");
  ASSERT_EQ(services.patches.size(), 2u);
  EXPECT_EQ(services.patches.back().hourMode, "24小时");

  click(c().thresholdBox);
  EXPECT_EQ(stored("是否自定义阈值"), "真");
  EXPECT_FALSE(c().increaseButton.disabled());
  EXPECT_EQ(c().thresholdSlider.secondValue(), 120);
  // End takes the threshold to its maximum of 600, where 增加 has no further effect. One press of 减小
  // then gives 599, and the file, the label and the settings have to follow.
  key(c().thresholdSlider, VK_END);
  EXPECT_EQ(stored("自定义阈值"), "600");
  click(c().increaseButton);
  EXPECT_EQ(stored("自定义阈值"), "600");
  EXPECT_EQ(c().thresholdLabel.text(), "600秒");
  click(c().decreaseButton);
  EXPECT_EQ(stored("自定义阈值"), "599");
  EXPECT_EQ(settings.customThreshold, 599);

  click(c().hotkeyButton);
  EXPECT_EQ(services.captures, 1);
}

// Over the first-run password the switch asks for one and hands the keyboard
// to the password box; emptied, the box brings back the last password.
TEST_F(SettingsWindowTest, AnEmptyPasswordIsRefusedWhenTheBoxLosesTheFocus) {
  window.open();
  // The click is refused, yet it still has effects: the message appears, and the password box is
  // enabled and focused so the user can type one at once.
  click(c().passwordBox);
  const std::string askFirst = "信息：|请先设置屏保密码";
  EXPECT_EQ(services.messages, std::vector<std::string>{askFirst});
  EXPECT_FALSE(c().passwordBox.checked()) << "still off over the first-run password";
  ASSERT_FALSE(c().passwordEdit.disabled());
  EXPECT_EQ(GetFocus(), c().passwordEdit.hwnd());
  // WM_SETTEXT makes a single-line edit box report a change as typing would. The password is
  // stored right then, while the focus is still in the box.
  SendMessageW(c().passwordEdit.hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"新密码"));
  EXPECT_EQ(store.readPassword(), "新密码");
  SendMessageW(c().passwordEdit.hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  EXPECT_EQ(services.messages.size(), 1u) << "typing alone is no reason to complain";
  // Leaving the box is what triggers the check. The empty text is refused with a message, and both
  // the box and the store end up with 新密码, the last password that was not empty.
  SetFocus(c().passwordBox.hwnd());
  EXPECT_EQ(services.messages, (std::vector<std::string>{askFirst, "信息：|密码不能为空"}));
  EXPECT_EQ(c().passwordEdit.value(), "新密码");
  EXPECT_EQ(store.readPassword(), "新密码");
}

TEST_F(SettingsWindowTest, CaptureOverlayCoversTheWindowUnderItsPrompt) {
  window.showCaptureOverlay();  // not open: nothing to show, nothing breaks
  window.open();
  window.showCaptureOverlay();
  // The overlay starts as a hidden 40 by 32 control and is stretched over the whole client area
  // when a capture begins.
  EXPECT_EQ(c().overlay.bounds(), (Rect{0, 0, 455, 200}));
  EXPECT_TRUE(c().overlay.visible());
  EXPECT_TRUE(c().capturePrompt.visible());
  // GW_CHILD gives the topmost child and GW_HWNDNEXT the one directly below, so the two checks fix
  // the order: prompt, overlay, then everything else.
  EXPECT_EQ(GetWindow(window.hwnd(), GW_CHILD), c().capturePrompt.hwnd()) << "prompt on top";
  EXPECT_EQ(GetWindow(c().capturePrompt.hwnd(), GW_HWNDNEXT), c().overlay.hwnd());
  // The point lies left of the prompt, which spans x from 119 to 336, so the topmost visible child
  // there has to be the overlay and not the tab control beneath it.
  EXPECT_EQ(ChildWindowFromPointEx(window.hwnd(), {60, 100}, CWP_SKIPINVISIBLE), c().overlay.hwnd())
      << "the overlay takes the clicks meant for the controls beneath";

  EXPECT_EQ(GetFocus(), c().overlay.hwnd()) << "no control of the window takes the key";

  window.showHotkeyName("A键");
  window.hideCaptureOverlay();
  EXPECT_EQ(c().hotkeyLabel.text(), "A键");
  EXPECT_FALSE(c().overlay.visible());
  EXPECT_FALSE(c().capturePrompt.visible());
  // The overlay held the focus and is hidden now, so the keyboard has to go somewhere useful: back
  // to the button that starts a capture.
  EXPECT_EQ(GetFocus(), c().hotkeyButton.hwnd());
}

TEST_F(SettingsWindowTest, CloseButtonTakesTheShadowAndTheNextOpenReadsTheFileAgain) {
  window.open();
  // The handle is kept now, because it is needed after the window that owns the shadow is gone.
  HWND shadow = window.shadowInfo().shadowWindow;
  c().closeButton.click();
  EXPECT_FALSE(window.exists());
  EXPECT_FALSE(IsWindow(shadow));
  window.showHotkeyName("Z键");  // closed: ignored

  // Only the store is written, not the settings object the window shares, so the 77 shown after
  // reopening can only have come from the file.
  store.writeSetting("屏保亮度", "77");
  store.writeSetting("小时制", "24小时");
  window.open();
  ASSERT_TRUE(window.visible());
  EXPECT_EQ(c().brightnessSlider.position(), 77);
  EXPECT_TRUE(c().hourSwitch.on());
  // Also shows that the name given while the window was closed was not kept for the next opening.
  EXPECT_EQ(c().hotkeyLabel.text(), "F11键");
  EXPECT_TRUE(IsWindow(window.shadowInfo().shadowWindow));
}

// Windows' Screen Saver dialog hands its window to the settings run: the
// settings window is owned by that window and modal to it, and gives it back
// enabled when it closes.
TEST_F(SettingsWindowTest, AGivenOwnerHoldsTheWindowAndIsDisabledUntilItCloses) {
  HWND host = CreateWindowExW(0, L"Static", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  HWND hostChild = CreateWindowExW(0, L"Button", L"设置", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24,
                                   host, nullptr, nullptr, nullptr);
  // The dialog is in front when its 设置 is clicked: the activation it gets
  // back below is the foreground's, which Windows passes only within the
  // process that holds it.
  ASSERT_TRUE(testing::takeForeground(host)) << "the test could not take the foreground";
  // A handle that did name a window and no longer does, so it looks like any real one but must be
  // treated as no owner.
  HWND gone =
      CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  const struct {
    const char* name;
    HWND given;
    bool hostDisabledBefore;
    HWND owner;  // expected
    bool hostEnabledWhileOpen;
  } cases[] = {
      {"no window: unowned, as before", nullptr, false, nullptr, true},
      {"the dialog's window", host, false, host, false},
      {"a control of the dialog: its window", hostChild, false, host, false},
      {"a number that names no window: unowned", gone, false, nullptr, true},
      {"an owner disabled already stays disabled", host, true, host, false},
  };
  // The window is closed at the end of each round, since open() on an existing window keeps that
  // window and would ignore the next case's owner.
  for (const auto& k : cases) {
    // Set anew for every case, so none depends on the state the one before left behind.
    EnableWindow(host, !k.hostDisabledBefore);
    window.open(k.given);
    ASSERT_TRUE(window.visible()) << k.name;
    // For the button inside the dialog the owner must be the dialog itself: the given handle is
    // traced up to its top-level window.
    EXPECT_EQ(GetWindow(window.hwnd(), GW_OWNER), k.owner) << k.name;
    EXPECT_EQ(IsWindowEnabled(host) != FALSE, k.hostEnabledWhileOpen) << k.name;
    c().closeButton.click();
    ASSERT_FALSE(window.exists()) << k.name;
    // Closing restores the state found at opening rather than simply enabling the host. In the
    // last case the host was disabled beforehand, so it must still be disabled afterwards.
    EXPECT_EQ(IsWindowEnabled(host) != FALSE, !k.hostDisabledBefore) << k.name;
    // An enabled owner takes the activation back.
    if (k.owner && !k.hostDisabledBefore) {
      EXPECT_EQ(GetForegroundWindow(), host) << k.name;
    }
  }
  DestroyWindow(host);
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

TEST_F(SettingsWindowTest, TheDisplayTabShowsWhatTheFileHoldsAndWritesItsKeys) {
  // The first run writes none of the tab's keys.
  for (std::string_view key :
       {"显示日期", "夜间调暗", "夜间开始", "夜间结束", "夜间亮度", "其他显示器", "电池时不启动",
        "前导零", "配色", "卡片颜色", "数字颜色", "退出灵敏度"}) {
    EXPECT_EQ(stored(key), "<absent>") << key;
  }
  // Written before opening, because the window reads the file as it opens. The hour has a single
  // digit on purpose: the box shows 01:30 while the file keeps 1:30.
  store.writeSetting("夜间开始", "1:30");
  store.writeSetting("其他显示器", "黑屏");
  window.open();
  EXPECT_EQ(c().tabs.title(2), "显示");
  DisplayTab::Controls& d = window.displayTab().controls();
  EXPECT_FALSE(d.dateBox.checked());
  EXPECT_FALSE(d.nightBox.checked());
  EXPECT_EQ(d.nightStart.text(), "01:30");
  EXPECT_EQ(d.nightEnd.text(), "07:00");
  // No key for this is in the file, so the 30 is a default, and the slider is disabled because
  // 夜间调暗 is off.
  EXPECT_EQ(d.nightSlider.position(), 30);
  EXPECT_TRUE(d.nightSlider.disabled());
  EXPECT_TRUE(d.monitorsSwitch.on());
  EXPECT_EQ(stored("显示日期"), "<absent>") << "opening writes nothing";

  click(d.dateBox);
  EXPECT_EQ(stored("显示日期"), "真");
  ASSERT_FALSE(services.patches.empty());
  EXPECT_TRUE(services.patches.back().dateLine);
  click(d.nightBox);
  EXPECT_EQ(stored("夜间调暗"), "真");
  EXPECT_FALSE(d.nightSlider.disabled());
  key(d.nightSlider, VK_END);
  EXPECT_EQ(stored("夜间亮度"), "100");
  // On means 黑屏, as set in the file above, so this click turns the switch off and stores 时钟.
  click(d.monitorsSwitch);
  EXPECT_EQ(stored("其他显示器"), "时钟");
  EXPECT_FALSE(settings.otherMonitorsBlack);
  click(d.batteryBox);
  EXPECT_EQ(stored("电池时不启动"), "真");
  EXPECT_TRUE(settings.holdOnBattery);
  click(d.leadingZeroBox);
  EXPECT_EQ(stored("前导零"), "真");
  EXPECT_TRUE(services.patches.back().leadingZero);
  EXPECT_EQ(d.schemeButton.text(), "经典");
  EXPECT_TRUE(d.cardColourButton.disabled());
  // Each click moves to the next scheme, starting from 经典. The card colour button is disabled at
  // the start and must be enabled once 自定义 is reached.
  for (const char* next : {"浅色", "红色", "自定义"}) {
    d.schemeButton.click();
    EXPECT_EQ(stored("配色"), next);
    EXPECT_EQ(d.schemeButton.text(), next);
  }
  EXPECT_FALSE(d.cardColourButton.disabled());
  EXPECT_EQ(d.sensitivityButton.text(), "中");
  d.sensitivityButton.click();
  EXPECT_EQ(stored("退出灵敏度"), "高");
  EXPECT_EQ(settings.exitSensitivity, AppSettings::ExitSensitivity::kHigh);
  // Five rows inside the page: the last one's controls are within its 160 pixels.
  RECT page{}, last{};
  GetClientRect(GetParent(d.sensitivityButton.hwnd()), &page);
  GetWindowRect(d.sensitivityButton.hwnd(), &last);
  // Converts the rectangle from screen coordinates to the page's own. The count of 2 treats the
  // RECT as two points, its top left and bottom right corners.
  MapWindowPoints(nullptr, GetParent(d.sensitivityButton.hwnd()), reinterpret_cast<POINT*>(&last),
                  2);
  EXPECT_LE(last.bottom, page.bottom);
  EXPECT_LE(last.right, page.right);

  // A time is stored as the box is left; a bad one is refused and replaced.
  SetFocus(d.nightEnd.hwnd());
  SendMessageW(d.nightEnd.hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"6:45"));
  // Moving the focus away is what stores the time, which is why the box was given the focus before
  // its text was set. The hour is padded on the way, so 6:45 becomes 06:45 in the file and in the
  // box.
  SetFocus(d.dateBox.hwnd());
  EXPECT_EQ(stored("夜间结束"), "06:45");
  EXPECT_EQ(d.nightEnd.text(), "06:45");
  SetFocus(d.nightStart.hwnd());
  SendMessageW(d.nightStart.hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"25:00"));
  SetFocus(d.dateBox.hwnd());
  EXPECT_EQ(services.messages,
            std::vector<std::string>{"信息：|" + std::string(kNightTimeMessage)});
  EXPECT_EQ(d.nightStart.text(), "01:30");
  EXPECT_EQ(stored("夜间开始"), "1:30") << "the file keeps what it held";
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

using testing::hear;
using testing::Heard;

// Adds to the window fixture what the keyboard tests need: COM for the accessibility queries
// behind hear(), control over the modifier keys, and keys that go to the focused control.
class SettingsKeyboardTest : public SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  }
  void TearDown() override {
    // The keyboard state belongs to the thread, so a Shift or Ctrl still held here would carry
    // over into the next test.
    holdKeys({});
    // The base class closes the window before COM is shut down.
    SettingsWindowTest::TearDown();
    CoUninitialize();
  }
  // The modifier keys as GetKeyState sees them on this thread.
  static void holdKeys(std::initializer_list<int> keys) {
    BYTE state[256]{};
    GetKeyboardState(state);
    // Both modifiers are cleared first, so a call replaces what was held instead of adding to it,
    // and an empty list releases both. The high bit, 0x80, marks a key as down. Sent key messages
    // do not change this state, so it has to be set separately.
    for (int k : {VK_SHIFT, VK_CONTROL}) state[k] = 0;
    for (int k : keys) state[k] = 0x80;
    SetKeyboardState(state);
  }
  // A key to whatever has the focus, as the message loop would hand it on.
  static void press(UINT vk) {
    // The focus is read once, so the release goes to the window that got the press even when Tab
    // has moved the focus in between. Esc may have destroyed that window by then, hence the
    // IsWindow check.
    HWND focus = GetFocus();
    SendMessageW(focus, WM_KEYDOWN, vk, 1);
    if (IsWindow(focus)) SendMessageW(focus, WM_KEYUP, vk, 0xC0000001);
  }
  // Tab from the window itself until the focus comes round again.
  std::vector<HWND> walk() {
    SetFocus(window.hwnd());
    std::vector<HWND> seen;
    // The walk ends when Tab returns to the first stop, which is not listed twice: stops A, B, C
    // give exactly those three. The limit of 40 ends it when the focus never comes round.
    for (int i = 0; i < 40; ++i) {
      press(VK_TAB);
      if (!seen.empty() && GetFocus() == seen.front()) break;
      seen.push_back(GetFocus());
    }
    return seen;
  }
};

// Tab alone reaches every control of the page shown, in the order a reader
// meets them, and each says what it is.
TEST_F(SettingsKeyboardTest, TabWalksThePageInReadingOrderAndEachControlHasAName) {
  // With the first-run password still in place the switch would be refused, so the test stores a
  // password of its own first.
  store.writePassword("自己的");
  store.writeSetting("是否密码", "真");  // the password box is enabled, so a stop
  window.open();
  ASSERT_TRUE(window.visible());
  const std::vector<HWND> expected{c().closeButton.hwnd(),  c().tabs.hwnd(),
                                   c().autostartBox.hwnd(), c().fullScreenBox.hwnd(),
                                   c().burnInBox.hwnd(),    c().passwordBox.hwnd(),
                                   c().passwordEdit.hwnd(), c().brightnessSlider.hwnd(),
                                   c().hourSwitch.hwnd()};
  EXPECT_EQ(walk(), expected);

  const struct {
    const Control* control;
    const char* name;
  } names[] = {
      {&c().closeButton, "关闭"},
      {&c().tabs, "设置页"},
      {&c().autostartBox, "开机自启"},
      {&c().fullScreenBox, "全屏免打扰"},
      {&c().burnInBox, "防烧屏"},
      {&c().passwordBox, "屏保退出密码"},
      {&c().passwordEdit, "屏保退出密码"},
      {&c().brightnessSlider, "屏保亮度"},
      {&c().hourSwitch, "时间格式：24小时"},
  };
  for (const auto& n : names) EXPECT_EQ(hear(n.control->hwnd()).name, n.name) << n.name;
  EXPECT_EQ(hear(c().passwordEdit.hwnd()).value, "") << "a password is never read out";

  const Heard tabs = hear(c().tabs.hwnd());
  EXPECT_EQ(tabs.role, ROLE_SYSTEM_PAGETABLIST);
  EXPECT_EQ(tabs.value, "基础设置");
  const char* titles[] = {"基础设置", "附加设置", "显示", "关于"};
  for (long i = 0; i < 4; ++i) {
    // Child 0 is the tab control itself in accessibility terms, so the titles are numbered from 1.
    const Heard title = hear(c().tabs.hwnd(), i + 1);
    EXPECT_EQ(title.name, titles[i]);
    EXPECT_EQ(title.role, ROLE_SYSTEM_PAGETAB);
    EXPECT_EQ((title.state & STATE_SYSTEM_SELECTED) != 0, i == 0) << titles[i];
  }

  // Shift+Tab walks back.
  SetFocus(c().autostartBox.hwnd());
  holdKeys({VK_SHIFT});
  press(VK_TAB);
  EXPECT_EQ(GetFocus(), c().tabs.hwnd());
  press(VK_TAB);
  EXPECT_EQ(GetFocus(), c().closeButton.hwnd());
  press(VK_TAB);
  EXPECT_EQ(GetFocus(), c().hourSwitch.hwnd()) << "round the end";
}

// The other pages: disabled controls are passed over, a page's stops come
// after the tab titles whichever page is shown.
TEST_F(SettingsKeyboardTest, CtrlTabTurnsThePagesAndTabFollowsThePageShown) {
  window.open();
  // Starts on a control of the first page, which is hidden by the page turn, so the focus has to
  // be moved out of it.
  SetFocus(c().burnInBox.hwnd());
  holdKeys({VK_CONTROL});
  press(VK_TAB);
  EXPECT_EQ(c().tabs.selected(), 1);
  EXPECT_EQ(GetFocus(), c().tabs.hwnd()) << "the page's control it came from is hidden now";
  EXPECT_EQ(hear(c().tabs.hwnd()).value, "附加设置");
  EXPECT_NE(hear(c().tabs.hwnd(), 2).state & STATE_SYSTEM_SELECTED, 0);
  holdKeys({VK_CONTROL, VK_SHIFT});
  press(VK_TAB);
  // From page 1 the first step back reaches page 0 and the second wraps to page 3. The two steps
  // forward below go through 0 and end on 1.
  press(VK_TAB);
  EXPECT_EQ(c().tabs.selected(), 3) << "round the start";
  holdKeys({VK_CONTROL});
  press(VK_TAB);
  press(VK_TAB);
  EXPECT_EQ(c().tabs.selected(), 1);
  holdKeys({});

  // 自定义阈值 is off on a first run: its slider and buttons are no stops.
  EXPECT_EQ(walk(), (std::vector<HWND>{c().closeButton.hwnd(), c().tabs.hwnd(),
                                       c().thresholdBox.hwnd(), c().hotkeyButton.hwnd()}));
  click(c().thresholdBox);
  EXPECT_EQ(walk(),
            (std::vector<HWND>{c().closeButton.hwnd(), c().tabs.hwnd(), c().thresholdBox.hwnd(),
                               c().thresholdSlider.hwnd(), c().increaseButton.hwnd(),
                               c().decreaseButton.hwnd(), c().hotkeyButton.hwnd()}));
  EXPECT_EQ(hear(c().thresholdSlider.hwnd()).name, "自定义阈值");

  // The 显示 page: every stop has a name of its own.
  holdKeys({VK_CONTROL});
  // The walk above ended on the close button, so the focus is put on the titles before Ctrl+Tab
  // turns from page 1 to page 2.
  SetFocus(c().tabs.hwnd());
  press(VK_TAB);
  holdKeys({});
  ASSERT_EQ(c().tabs.selected(), 2);
  // 夜间调暗 is switched on so that the controls it enables become stops and have their names checked
  // too.
  click(window.displayTab().controls().nightBox);
  const std::vector<HWND> display = walk();
  ASSERT_GT(display.size(), 2u);
  // The first two stops are the close button and the tab titles, which are there whichever page is
  // shown.
  for (std::size_t i = 2; i < display.size(); ++i) {
    EXPECT_NE(hear(display[i]).name, "") << "stop " << i << " of the 显示 page";
  }
}

// Space flips the switch, the arrows move the slider, Enter stores a time
// typed in its box, Esc closes the window.
TEST_F(SettingsKeyboardTest, KeysWorkTheFocusedControlAndEscCloses) {
  window.open();
  SetFocus(c().hourSwitch.hwnd());
  EXPECT_EQ(hear(c().hourSwitch.hwnd()).value, "关");
  press(VK_SPACE);
  EXPECT_EQ(stored("小时制"), "24小时");
  const Heard on = hear(c().hourSwitch.hwnd());
  EXPECT_EQ(on.role, ROLE_SYSTEM_CHECKBUTTON);
  EXPECT_NE(on.state & STATE_SYSTEM_CHECKED, 0);
  EXPECT_EQ(on.value, "开");

  SetFocus(c().brightnessSlider.hwnd());
  const int before = c().brightnessSlider.position();
  press(VK_RIGHT);
  EXPECT_EQ(c().brightnessSlider.position(), before + 1);
  EXPECT_EQ(stored("屏保亮度"), std::to_string(before + 1));

  DisplayTab::Controls& d = window.displayTab().controls();
  // The message goes straight to the box, so this works although the 显示 page is not the one shown.
  click(d.nightBox);
  SetFocus(d.nightStart.hwnd());
  SendMessageW(d.nightStart.hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"21:45"));
  press(VK_RETURN);
  EXPECT_EQ(stored("夜间开始"), "21:45");
  EXPECT_EQ(GetFocus(), d.nightStart.hwnd()) << "Enter stores, the box keeps the keyboard";

  press(VK_ESCAPE);
  EXPECT_FALSE(window.exists());
}

// While the hotkey capture waits for a key, Esc and Tab are keys like any
// other: the overlay has them, and neither closes nor leaves the window.
TEST_F(SettingsKeyboardTest, TheCaptureOverlayKeepsEscAndTab) {
  window.open();
  window.showCaptureOverlay();
  // The two keys below go to whatever has the focus, so the test means something only if the
  // overlay has it.
  ASSERT_EQ(GetFocus(), c().overlay.hwnd());
  press(VK_TAB);
  press(VK_ESCAPE);
  EXPECT_TRUE(window.exists());
  EXPECT_EQ(GetFocus(), c().overlay.hwnd());
}

}  // namespace
}  // namespace tessaly
