// The 显示 tab without a window: what it shows on opening and what each
// control's change stores and patches; times of day that are refused.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/settings_store.h"
#include "fake_settings_file.h"
#include "settings/display_tab_logic.h"

namespace tessaly {
namespace {

using D = DisplayControl;
using testing::FakeSettingsFile;
using testing::FakeVault;

// Stands in for the window. A control not touched yet springs up in the map unchecked, at position
// 0, empty and enabled. Tests play the user by setting these fields directly, which tells the
// logic nothing until they also call changed(), clicked(), focusLost() or storeTimes().
class FakeView final : public DisplayTabView {
 public:
  struct State {
    bool checked = false;
    int position = 0;
    std::string text;
    bool disabled = false;
  };
  std::map<D, State> controls;

  bool checked(D c) override { return controls[c].checked; }
  void setChecked(D c, bool v) override { controls[c].checked = v; }
  int position(D c) override { return controls[c].position; }
  void setPosition(D c, int v) override { controls[c].position = v; }
  std::string text(D c) override { return controls[c].text; }
  void setText(D c, std::string_view v) override { controls[c].text = v; }
  void setDisabled(D c, bool v) override { controls[c].disabled = v; }
  // What the colour dialog answers next (nothing: cancelled), and what it was
  // opened with.
  std::optional<std::uint32_t> colourAnswer;
  // Filled on each opening of the dialog, cancelled ones included, so a test can check the
  // starting colour either way.
  std::vector<std::uint32_t> colourAsked;
  std::optional<std::uint32_t> chooseColour(D, std::uint32_t initial) override {
    colourAsked.push_back(initial);
    return colourAnswer;
  }
};

// Each patch is kept as a copy of the settings at that moment, so later changes do not alter what
// was recorded. Only the first argument of a message is kept.
class FakeServices final : public SettingsServices {
 public:
  std::vector<AppSettings> patches;
  std::vector<std::string> messages;
  void patchClockPage(const AppSettings& s) override { patches.push_back(s); }
  AutostartOutcome applyAutostart(bool) override { return {}; }
  void beginHotkeyCapture() override {}
  void showMessage(std::string_view text, std::string_view) override {
    messages.emplace_back(text);
  }
};

class DisplayTabTest : public ::testing::Test {
 protected:
  // The file exists but has no lines, so every read gives the caller's fallback until a test fills
  // it. This body runs after all the members below are built; nothing is loaded before a test
  // calls load().
  DisplayTabTest() { file.present = true; }
  FakeSettingsFile file;
  FakeVault vault;
  SettingsStore store{file, vault};
  AppSettings settings;
  FakeView view;
  FakeServices services;
  // Members are built in the order declared, and store and logic are made from the ones above
  // them, so they must stay below those. The logic works on this same settings object, which is
  // why tests can read results from it.
  DisplayTabLogic logic{store, settings, view, services};
};

TEST_F(DisplayTabTest, OpensShowingWhatTheFileHoldsAndWritesNothing) {
  logic.load();
  EXPECT_FALSE(view.controls[D::DateBox].checked);
  EXPECT_FALSE(view.controls[D::NightBox].checked);
  EXPECT_EQ(view.controls[D::NightStartEdit].text, "22:00");
  EXPECT_EQ(view.controls[D::NightEndEdit].text, "07:00");
  EXPECT_EQ(view.controls[D::NightSlider].position, 30);
  EXPECT_FALSE(view.controls[D::OtherMonitorsSwitch].checked);
  EXPECT_TRUE(view.controls[D::NightSlider].disabled) << "night controls wait for 夜间调暗";

  // Hours without a leading zero are accepted here and shown padded: "1:30" appears as "01:30".
  // The final check that nothing was written shows that loading does not store the padded form.
  file.lines = {{"显示日期", "真"},    {"夜间调暗", "真"}, {"夜间开始", "1:30"},
                {"夜间结束", "5:00"},  {"夜间亮度", "70"}, {"其他显示器", "黑屏"},
                {"电池时不启动", "真"}};
  // A second load on the same object must replace everything the first one showed, including the
  // disabled state of the night controls.
  logic.load();
  EXPECT_TRUE(view.controls[D::DateBox].checked);
  EXPECT_TRUE(view.controls[D::BatteryBox].checked);
  EXPECT_TRUE(view.controls[D::NightBox].checked);
  EXPECT_EQ(view.controls[D::NightStartEdit].text, "01:30");
  EXPECT_EQ(view.controls[D::NightEndEdit].text, "05:00");
  EXPECT_EQ(view.controls[D::NightSlider].position, 70);
  EXPECT_TRUE(view.controls[D::OtherMonitorsSwitch].checked);
  EXPECT_FALSE(view.controls[D::NightStartEdit].disabled);
  EXPECT_TRUE(settings.otherMonitorsBlack && settings.holdOnBattery && settings.dateLine);
  EXPECT_TRUE(file.writes.empty());
}

TEST_F(DisplayTabTest, EachChangeWritesItsKeyAndPatchesWhatThePageShows) {
  logic.load();
  const struct {
    D control;
    bool checked;
    int position;
    std::string write;
    // Whether the change is also sent to the clock page. The other monitors and battery settings
    // are stored without a patch.
    bool patches;
  } cases[] = {
      {D::DateBox, true, 0, "显示日期=真", true},
      {D::DateBox, false, 0, "显示日期=假", true},
      {D::NightBox, true, 0, "夜间调暗=真", true},
      {D::NightSlider, false, 45, "夜间亮度=45", true},
      {D::OtherMonitorsSwitch, true, 0, "其他显示器=黑屏", false},
      {D::OtherMonitorsSwitch, false, 0, "其他显示器=时钟", false},
      {D::BatteryBox, true, 0, "电池时不启动=真", false},
      {D::LeadingZeroBox, true, 0, "前导零=真", true},
      {D::LeadingZeroBox, false, 0, "前导零=假", true},
  };
  // The cases share one file and one settings object and are not reset between rounds, so their
  // order matters: the checks after the loop rely on the last value given to each control.
  for (const auto& c : cases) {
    file.writes.clear();
    services.patches.clear();
    view.controls[c.control].checked = c.checked;
    view.controls[c.control].position = c.position;
    logic.changed(c.control);
    // Comparing the whole list also proves that no other key was written along with this one.
    EXPECT_EQ(file.writes, std::vector<std::string>{c.write}) << c.write;
    EXPECT_EQ(services.patches.size(), c.patches ? 1u : 0u) << c.write;
  }
  EXPECT_TRUE(settings.nightDim);
  EXPECT_EQ(settings.nightBrightness, 45);
  // Ticking 夜间调暗 in the third case opened the night controls at once, without another load.
  EXPECT_FALSE(view.controls[D::NightStartEdit].disabled);
  EXPECT_TRUE(settings.holdOnBattery);
  EXPECT_FALSE(settings.otherMonitorsBlack);
}

// 配色 and 退出灵敏度 go round their values one click at a time; the colour
// buttons are open for 自定义 only, and a cancelled dialog stores nothing.
TEST_F(DisplayTabTest, SchemeSensitivityAndCustomColours) {
  logic.load();
  EXPECT_EQ(view.controls[D::SchemeButton].text, "经典");
  EXPECT_EQ(view.controls[D::SensitivityButton].text, "中");
  EXPECT_TRUE(view.controls[D::CardColourButton].disabled);
  EXPECT_TRUE(file.writes.empty());

  const struct {
    D control;
    std::string write;
    std::string shown;
    bool patches;
  } clicks[] = {
      {D::SchemeButton, "配色=浅色", "浅色", true},
      {D::SchemeButton, "配色=红色", "红色", true},
      {D::SchemeButton, "配色=自定义", "自定义", true},
      {D::SchemeButton, "配色=经典", "经典", true},
      {D::SensitivityButton, "退出灵敏度=高", "高", false},
      {D::SensitivityButton, "退出灵敏度=低", "低", false},
      {D::SensitivityButton, "退出灵敏度=中", "中", false},
  };
  // Each click starts from the value the one before left, so the rows must stay in cycle order: 经典
  // to 浅色, 红色, 自定义 and back to 经典, then 中 to 高, 低 and back to 中.
  for (const auto& c : clicks) {
    file.writes.clear();
    services.patches.clear();
    logic.clicked(c.control);
    EXPECT_EQ(file.writes, std::vector<std::string>{c.write}) << c.write;
    EXPECT_EQ(view.controls[c.control].text, c.shown) << c.write;
    EXPECT_EQ(services.patches.size(), c.patches ? 1u : 0u) << c.write;
  }

  // Only the card colour is given; the digit colour is left out so that its fallback can be
  // checked below.
  file.lines = {{"配色", "自定义"}, {"卡片颜色", "#102030"}};
  logic.load();
  EXPECT_FALSE(view.controls[D::CardColourButton].disabled);
  EXPECT_FALSE(view.controls[D::DigitColourButton].disabled);
  file.writes.clear();
  logic.clicked(D::CardColourButton);  // cancelled
  // The stored text "#102030" reaches the dialog as the number 0x102030, and the dialog opens even
  // though it is then cancelled.
  EXPECT_EQ(view.colourAsked, std::vector<std::uint32_t>{0x102030});
  EXPECT_TRUE(file.writes.empty());
  view.colourAnswer = 0xA0B0C0;
  logic.clicked(D::DigitColourButton);
  EXPECT_EQ(view.colourAsked.back(), 0xBCBCBCu) << "an absent 数字颜色 starts from the grey";
  EXPECT_EQ(file.writes, std::vector<std::string>{"数字颜色=#A0B0C0"});
  // The chosen colour goes out twice: as "#A0B0C0" to the file and as a plain number in the patch.
  EXPECT_EQ(services.patches.back().digitColour, 0xA0B0C0u);
}

TEST_F(DisplayTabTest, TimesAreStoredWhenTheBoxIsLeftAndBadOnesRefused) {
  const struct {
    std::string typed;
    std::string shown;   // the box afterwards
    std::string stored;  // 夜间开始 afterwards; "" absent
    bool refused;
  } cases[] = {
      {"23:30", "23:30", "23:30", false},
      {"6:05", "06:05", "06:05", false},
      {"00:00", "00:00", "00:00", false},
      {"24:00", "22:00", "", true},
      {"12:60", "22:00", "", true},
      {"2200", "22:00", "", true},
      {"", "22:00", "", true},
      {"晚上十点", "22:00", "", true},
  };
  for (const auto& c : cases) {
    file.lines.clear();
    file.writes.clear();
    services.messages.clear();
    services.patches.clear();
    // Assigning in place keeps the object the logic works on while dropping the time the previous
    // case stored. With the lines cleared too, a refused entry has only the default 22:00 to
    // return to.
    settings = AppSettings{};
    logic.load();
    view.controls[D::NightStartEdit].text = c.typed;
    logic.changed(D::NightStartEdit);
    // A half-typed time such as "23:" is no valid time, so changed() stores nothing for this box
    // and focusLost() does the checking and writing.
    EXPECT_TRUE(file.writes.empty()) << c.typed << ": nothing while typing";
    logic.focusLost(D::NightStartEdit);
    EXPECT_EQ(view.controls[D::NightStartEdit].text, c.shown) << c.typed;
    // An absent key reads as "" here, so a refused time must leave no line behind, not even the
    // default.
    EXPECT_EQ(file.value("夜间开始").value_or(""), c.stored) << c.typed;
    EXPECT_EQ(services.messages, c.refused
                                     ? std::vector<std::string>{std::string(kNightTimeMessage)}
                                     : std::vector<std::string>{})
        << c.typed;
    EXPECT_EQ(services.patches.size(), c.refused ? 0u : 1u) << c.typed;
    if (!c.refused) {
      // Memory must hold the same time as the file: "6:05" is stored as "06:05" and formats back
      // to it.
      EXPECT_EQ(formatTimeOfDay(settings.nightStart), c.stored);
    }
  }
  // Leaving a box unchanged stores nothing.
  file.lines = {{"夜间结束", "07:00"}};
  file.writes.clear();
  logic.load();
  logic.focusLost(D::NightEndEdit);
  EXPECT_TRUE(file.writes.empty());
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// A file that refuses the write: the control goes back to what the file
// holds, memory too, and the user is told, as on the other tabs.
TEST_F(DisplayTabTest, AChangeTheFileRefusesIsUndoneAndSaid) {
  const std::string notStored(kChangeNotStoredMessage);
  logic.load();
  // Set only after loading. Reads still work while writes are refused, so the logic can find the
  // value to go back to, here the default, as the file has no lines.
  file.refuseWrites = true;
  view.controls[D::OtherMonitorsSwitch].checked = true;
  logic.changed(D::OtherMonitorsSwitch);
  EXPECT_FALSE(view.controls[D::OtherMonitorsSwitch].checked);
  EXPECT_FALSE(settings.otherMonitorsBlack);
  EXPECT_EQ(services.messages, std::vector<std::string>{notStored});

  services.messages.clear();
  view.controls[D::NightStartEdit].text = "23:15";
  // 23:15 is a valid time, so the message expected below is the one for a failed write and not
  // kNightTimeMessage.
  logic.focusLost(D::NightStartEdit);
  EXPECT_EQ(view.controls[D::NightStartEdit].text, "22:00");
  EXPECT_EQ(formatTimeOfDay(settings.nightStart), "22:00");
  EXPECT_EQ(services.messages, std::vector<std::string>{notStored});
}

// Closing the window (Alt+F4 as well) stores a time typed and never left, and
// refuses a bad one aloud; untouched boxes write nothing.
TEST_F(DisplayTabTest, ClosingStoresTheTimesTyped) {
  file.lines = {{"夜间开始", "22:00"}, {"夜间结束", "07:00"}};
  logic.load();
  file.writes.clear();
  // Both boxes still show what the file holds, so closing has nothing to store.
  logic.storeTimes();
  EXPECT_TRUE(file.writes.empty());
  view.controls[D::NightEndEdit].text = "6:30";
  view.controls[D::NightStartEdit].text = "25:00";
  // The two boxes are judged apart: "6:30" is stored as "06:30" although "25:00" is refused, and
  // the refused box returns to the stored 22:00. One bad box gives exactly one message.
  logic.storeTimes();
  EXPECT_EQ(file.value("夜间结束").value_or(""), "06:30");
  EXPECT_EQ(file.value("夜间开始").value_or(""), "22:00");
  EXPECT_EQ(view.controls[D::NightStartEdit].text, "22:00");
  EXPECT_EQ(services.messages, std::vector<std::string>{std::string(kNightTimeMessage)});
}

}  // namespace
}  // namespace tessaly
