// The settings window's behaviour without a window: what it shows on opening
// and what every control's change stores, patches and shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "clock/page_patch.h"
#include "config/settings_store.h"
#include "fake_settings_file.h"
#include "screensaver/activity_monitor.h"
#include "settings/settings_window_logic.h"

namespace tessaly {
namespace {

using C = SettingsControl;
using E = SettingsEvent;
using testing::FakeSettingsFile;
using testing::FakeVault;

// Controls as plain values; sliders keep their range as the real ones do.
class FakeView final : public SettingsView {
 public:
  // One record serves every kind of control, so a slider leaves checked unused and a box leaves
  // position unused. The defaults are also what a control reads as before anything has touched it.
  struct State {
    bool checked = false;
    int position = 0;
    // Optional, so that a second value never set can be told from one set to 0.
    std::optional<int> second;
    std::string text;
    bool disabled = false;
  };
  // Filled on demand: operator[] inserts a default State at the first read or write of a control,
  // so asking about one the logic never touched gives unchecked, 0, empty and enabled.
  std::map<C, State> controls;
  bool closed = false;

  bool checked(C c) override { return controls[c].checked; }
  void setChecked(C c, bool v) override { controls[c].checked = v; }
  int position(C c) override { return controls[c].position; }
  void setPosition(C c, int v) override {
    // Whatever is not the brightness slider gets the threshold range. Only values set through this
    // method are clamped; a test that writes State::position itself plays the user's hand and must
    // stay in range on its own.
    const SliderRange r = c == C::BrightnessSlider ? kBrightnessRange : kThresholdRange;
    controls[c].position = std::clamp(v, r.minimum, r.maximum);
  }
  void setSecondValue(C c, int v) override { controls[c].second = v; }
  std::string text(C c) override { return controls[c].text; }
  // The assignment copies the characters, so the State does not depend on the caller's buffer
  // afterwards.
  void setText(C c, std::string_view v) override { controls[c].text = v; }
  void setDisabled(C c, bool v) override { controls[c].disabled = v; }
  std::optional<C> focused;
  // Only the last request is kept; empty means that nothing asked for the focus since the view was
  // made.
  void focus(C c) override { focused = c; }
  void close() override { closed = true; }
};

// The page patch is the real one, on a page that holds just its three snippets.
class FakeServices final : public SettingsServices {
 public:
  // patchClockPage replaces this text with its patched form, so each patch works on the result of
  // the one before, and a test can search it for the snippet now in force.
  std::string page =
      "h({ampm: 0 === e.hourFormat,});s({filter: \"brightness(\" + (e.b+60) / 100 + \")\"});"
      "d({burnInDrift: false,});";
  // Counts calls through the service only. A test that runs patchPage on the page itself to
  // prepare it leaves the count alone.
  int patches = 0;
  // The requested states in call order, so that {true, false} reads as a registration followed by
  // its withdrawal.
  std::vector<bool> autostartCalls;
  // Returned for every call whichever way autostart is being switched, so a test sets it before it
  // sends the change.
  AutostartOutcome outcome = AutostartOutcome::RegisteredForMachine;
  int captures = 0;

  void patchClockPage(const AppSettings& s) override {
    // Only these three settings reach the page, and they are taken from memory as it is at the
    // call. The handler must therefore have updated the settings first, or the page would keep the
    // old value.
    page = patchPage(page, s.hourMode, s.brightness, s.burnInDrift);
    ++patches;
  }
  AutostartOutcome applyAutostart(bool enabled) override {
    autostartCalls.push_back(enabled);
    return outcome;
  }
  std::vector<std::string> messages;  // "title|text"

  void beginHotkeyCapture() override { ++captures; }
  // Runs while a message is up, as the box's own message loop would run what
  // the window receives meanwhile.
  std::function<void()> whileShown;
  // The arguments come text first, but the record puts the title first.
  void showMessage(std::string_view text, std::string_view title) override {
    messages.push_back(std::string(title) + "|" + std::string(text));
    // exchange empties whileShown before the callback runs, so a message shown from inside the
    // callback is only recorded and does not start it again. The old function lives on as a
    // temporary until its call returns.
    if (whileShown) std::exchange(whileShown, nullptr)();
  }
};

// Holds the logic together with the fakes it acts on. The members have to stay public: the table
// rows are lambdas that take this base class by reference, and a derived test may not reach
// protected members through such a reference.
class SettingsWindowLogicTest : public ::testing::Test {
 public:
  // A first-run config.ini, and settings as the start-up load leaves them.
  SettingsWindowLogicTest() {
    // The order matters: defaults go into memory first, then loadOrCreate works on the still empty
    // file and writes the first-run lines. Those writes are dropped afterwards, so they do not
    // count as the window's own.
    SettingsStore::applyDefaults(settings);
    store.loadOrCreate(settings);
    file.writes.clear();
  }
  // Opens the window and forgets what that wrote, leaving only the writes of the change under
  // test. A test that asks whether opening itself writes calls logic.load() directly.
  void open() {
    logic.load();
    file.writes.clear();
  }
  // Reads the raw value, before any decoding by the store. The marker keeps a missing key apart
  // from a key with an empty value.
  std::string stored(std::string_view key) { return file.value(key).value_or("<absent>"); }
  // The reference survives the insertion of other controls, since map nodes do not move, but not
  // an assignment of a new FakeView, so take it afresh after a reset.
  FakeView::State& at(C c) { return view.controls[c]; }

  // Members are built in the order of declaration: file and vault before the store made from them,
  // and everything the logic is given before the logic. Keep that order when adding one.
  FakeSettingsFile file;
  FakeVault vault;
  SettingsStore store{file, vault};
  AppSettings settings;
  FakeView view;
  FakeServices services;
  // Built once per fixture. The table tests reset the file, settings, view and services by
  // assigning to them in place, so the objects handed over here stay the same ones through all
  // rows.
  SettingsWindowLogic logic{store, settings, view, services};
};

// Uses load() and not open(), because open() would clear the very writes that the check near the
// end looks for.
TEST_F(SettingsWindowLogicTest, OpeningOnAFirstRunFileShowsTheDefaults) {
  logic.load();
  EXPECT_FALSE(at(C::AutostartBox).checked);
  EXPECT_TRUE(at(C::FullScreenBox).checked) << "on while the key is absent";
  EXPECT_FALSE(at(C::BurnInBox).checked) << "off while the key is absent";
  EXPECT_FALSE(at(C::PasswordBox).checked);
  EXPECT_FALSE(at(C::ThresholdBox).checked);
  EXPECT_TRUE(at(C::PasswordEdit).disabled);
  EXPECT_EQ(at(C::PasswordEdit).text, "k3vt");
  for (C c : {C::ThresholdSlider, C::IncreaseButton, C::DecreaseButton}) {
    EXPECT_TRUE(at(c).disabled);
  }
  // The slider and its label show the 120 seconds in force even though the custom threshold is off
  // and the controls are disabled.
  EXPECT_EQ(at(C::ThresholdSlider).position, 120);
  EXPECT_EQ(at(C::ThresholdLabel).text, "120秒");
  EXPECT_EQ(at(C::BrightnessSlider).position, 90);
  EXPECT_FALSE(at(C::HourSwitch).checked);
  EXPECT_EQ(at(C::HotkeyLabel).text, "F11键");
  EXPECT_TRUE(file.writes.empty()) << "opening stores nothing";
  EXPECT_EQ(services.patches, 0);
  EXPECT_TRUE(services.autostartCalls.empty());
}

TEST_F(SettingsWindowLogicTest, OpeningReadsTheFileNotTheMemory) {
  // Replaces all lines at once after the constructor has loaded the first-run values, so file and
  // memory now disagree. The threshold is 700 in full-width digits, and the 600 expected below
  // shows it is read as a number and brought down to the top of the range, not dropped for the
  // default 120. 屏保密码 is left out on purpose for the empty-password checks.
  file.lines = {{"是否自启", "真"},       {"是否密码", "真"},   {"是否自定义阈值", "真"},
                {"自定义阈值", "７００"}, {"自定义热键", "65"}, {"屏保亮度", "33"},
                {"小时制", "24小时"},     {"全屏免打扰", "假"}, {"防烧屏", "真"}};
  logic.load();
  EXPECT_TRUE(at(C::AutostartBox).checked);
  // Unlike the other flags, box and memory both: the box shows what applies.
  EXPECT_FALSE(at(C::FullScreenBox).checked);
  EXPECT_FALSE(settings.fullScreenDoNotDisturb);
  EXPECT_TRUE(at(C::BurnInBox).checked);
  EXPECT_TRUE(settings.burnInDrift);
  EXPECT_TRUE(at(C::PasswordBox).checked);
  EXPECT_FALSE(at(C::PasswordEdit).disabled);
  EXPECT_FALSE(at(C::ThresholdSlider).disabled);
  // The number in range, the same in memory as on the slider and its label.
  EXPECT_EQ(settings.customThreshold, 600);
  EXPECT_EQ(at(C::ThresholdLabel).text, "600秒");
  // An absent password reads as empty here, unlike at start-up.
  EXPECT_EQ(settings.password, "");
  EXPECT_EQ(at(C::PasswordEdit).text, "");
  // The file holds the key code 65, which is the letter A on Windows.
  EXPECT_EQ(at(C::HotkeyLabel).text, "A键");
  EXPECT_EQ(settings.brightness, 33);
  EXPECT_EQ(settings.hourMode, "24小时");
  EXPECT_TRUE(at(C::HourSwitch).checked);
  // The flags in memory stay as the start-up load left them.
  EXPECT_FALSE(settings.autostart);
  EXPECT_FALSE(settings.passwordEnabled);
  EXPECT_FALSE(settings.customThresholdEnabled);
}

// Each row is one user action on a freshly opened first-run window. The row's act puts the control
// into its new state, the event is then handed to the logic, and the writes, the row's own check
// and the number of page patches are compared.
TEST_F(SettingsWindowLogicTest, EveryHandlerStoresAtOnce) {
  const struct {
    const char* name;
    C control;
    E event;
    // Runs after opening and before the event, and changes the control directly, as the real one
    // has already changed when its event arrives. An empty act means the state after opening is
    // the one wanted.
    std::function<void(SettingsWindowLogicTest&)> act;
    // The complete list of writes, in order, as "key=value"; an empty list demands that nothing is
    // stored.
    std::vector<std::string> writes;
    std::function<void(SettingsWindowLogicTest&)> check;
  } cases[] = {
      {"autostart ticked",
       C::AutostartBox,
       E::Changed,
       [](auto& t) { t.at(C::AutostartBox).checked = true; },
       {"是否自启=真"},
       [](auto& t) {
         EXPECT_TRUE(t.settings.autostart);
         EXPECT_EQ(t.services.autostartCalls, std::vector<bool>{true});
       }},
      {"autostart cleared",
       C::AutostartBox,
       E::Changed,
       [](auto&) {},
       {"是否自启=假"},
       [](auto& t) { EXPECT_EQ(t.services.autostartCalls, std::vector<bool>{false}); }},
      {"full-screen box cleared",
       C::FullScreenBox,
       E::Changed,
       [](auto& t) { t.at(C::FullScreenBox).checked = false; },
       {"全屏免打扰=假"},
       [](auto& t) { EXPECT_FALSE(t.settings.fullScreenDoNotDisturb); }},
      {"full-screen box ticked again",
       C::FullScreenBox,
       E::Changed,
       [](auto& t) {
         // The box is already ticked after a first-run opening and the flag is on. Without turning
         // the flag off here, the check would pass even if the handler never touched memory.
         t.settings.fullScreenDoNotDisturb = false;
         t.at(C::FullScreenBox).checked = true;
       },
       {"全屏免打扰=真"},
       [](auto& t) { EXPECT_TRUE(t.settings.fullScreenDoNotDisturb); }},
      {"drift box ticked",
       C::BurnInBox,
       E::Changed,
       [](auto& t) { t.at(C::BurnInBox).checked = true; },
       {"防烧屏=真"},
       [](auto& t) {
         EXPECT_TRUE(t.settings.burnInDrift);
         EXPECT_NE(t.services.page.find(kDriftOn), std::string::npos) << t.services.page;
       }},
      {"drift box cleared",
       C::BurnInBox,
       E::Changed,
       [](auto& t) {
         // The first-run page already says that drift is off, so page and memory are first put
         // into the other state. Otherwise finding kDriftOff would prove nothing. This direct
         // patchPage call is not counted in services.patches.
         t.settings.burnInDrift = true;
         t.services.page = patchPage(t.services.page, "12小时", 90, true);
       },
       {"防烧屏=假"},
       [](auto& t) {
         EXPECT_FALSE(t.settings.burnInDrift);
         EXPECT_NE(t.services.page.find(kDriftOff), std::string::npos) << t.services.page;
       }},
      {"password box ticked",
       C::PasswordBox,
       E::Changed,
       [](auto& t) {
         // The switch refuses the first-run password, so one of the user's own has to be in the
         // file before the tick. The write is then cleared from the record, or it would turn up in
         // the row's list.
         t.store.writePassword("mine");
         t.file.writes.clear();
         t.at(C::PasswordBox).checked = true;
       },
       {"是否密码=真"},
       [](auto& t) {
         EXPECT_TRUE(t.settings.passwordEnabled);
         EXPECT_FALSE(t.at(C::PasswordEdit).disabled);
       }},
      {"password typed",
       C::PasswordEdit,
       E::Changed,
       [](auto& t) { t.at(C::PasswordEdit).text = "密码1"; },
       {"屏保密码=" + toHex("<密码1>")},
       [](auto& t) { EXPECT_EQ(t.settings.password, "k3vt") << "the prompt reads the file"; }},
      {"password left non-empty",
       C::PasswordEdit,
       E::FocusLost,
       [](auto& t) { t.at(C::PasswordEdit).text = "x"; },
       {},
       [](auto& t) { EXPECT_TRUE(t.services.messages.empty()); }},
      {"brightness to 150",
       C::BrightnessSlider,
       E::Changed,
       [](auto& t) { t.at(C::BrightnessSlider).position = 150; },
       {"屏保亮度=150"},
       [](auto& t) {
         EXPECT_EQ(t.settings.brightness, 150);
         // The stored 150 appears in the page's expression as 180, so the number on the page is
         // not the setting itself.
         EXPECT_NE(t.services.page.find("(180) / 100"), std::string::npos) << t.services.page;
       }},
      {"switch on",
       C::HourSwitch,
       E::Changed,
       [](auto& t) { t.at(C::HourSwitch).checked = true; },
       {"小时制=24小时"},
       [](auto& t) {
         EXPECT_EQ(t.settings.hourMode, "24小时");
         EXPECT_NE(t.services.page.find(kAmpmOff), std::string::npos) << t.services.page;
       }},
      {"switch off",
       C::HourSwitch,
       E::Changed,
       [](auto& t) { t.settings.hourMode = "24小时"; },
       {"小时制=12小时"},
       [](auto& t) {
         EXPECT_EQ(t.settings.hourMode, "12小时");
         EXPECT_NE(t.services.page.find(kAmpmOn), std::string::npos) << t.services.page;
       }},
      {"threshold box ticked",
       C::ThresholdBox,
       E::Changed,
       [](auto& t) {
         // Written after opening, so memory and slider still hold 120. The 300 checked below can
         // only come from the handler reading the file again when the box is ticked.
         t.file.write("自定义阈值", "300");
         t.file.writes.clear();
         t.at(C::ThresholdBox).checked = true;
       },
       {"是否自定义阈值=真"},
       [](auto& t) {
         EXPECT_TRUE(t.settings.customThresholdEnabled);
         EXPECT_EQ(t.settings.customThreshold, 300);
         EXPECT_EQ(t.at(C::ThresholdSlider).position, 300);
         // The slider's second value has to follow too, not just its position.
         EXPECT_EQ(t.at(C::ThresholdSlider).second, 300);
         EXPECT_EQ(t.at(C::ThresholdLabel).text, "300秒");
         for (C c : {C::ThresholdSlider, C::IncreaseButton, C::DecreaseButton}) {
           EXPECT_FALSE(t.at(c).disabled);
         }
       }},
      {"threshold slider moved",
       C::ThresholdSlider,
       E::Changed,
       [](auto& t) { t.at(C::ThresholdSlider).position = 42; },
       {"自定义阈值=42"},
       [](auto& t) {
         EXPECT_EQ(t.settings.customThreshold, 42);
         EXPECT_EQ(t.at(C::ThresholdLabel).text, "42秒");
       }},
      {"增加",
       C::IncreaseButton,
       E::Clicked,
       [](auto&) {},
       {"自定义阈值=121"},
       [](auto& t) { EXPECT_EQ(t.at(C::ThresholdLabel).text, "121秒"); }},
      {"增加 at 600",
       C::IncreaseButton,
       E::Clicked,
       [](auto& t) { t.at(C::ThresholdSlider).position = 600; },
       {"自定义阈值=600"},
       [](auto& t) { EXPECT_EQ(t.settings.customThreshold, 600); }},
      {"减小",
       C::DecreaseButton,
       E::Clicked,
       [](auto&) {},
       {"自定义阈值=119"},
       [](auto& t) { EXPECT_EQ(t.settings.customThreshold, 119); }},
      {"减小 at 1",
       C::DecreaseButton,
       E::Clicked,
       [](auto& t) { t.at(C::ThresholdSlider).position = 1; },
       {"自定义阈值=1"},
       [](auto& t) { EXPECT_EQ(t.at(C::ThresholdLabel).text, "1秒"); }},
      {"hotkey button",
       C::HotkeyButton,
       E::Clicked,
       [](auto&) {},
       {},
       [](auto& t) { EXPECT_EQ(t.services.captures, 1); }},
      {"close button",
       C::CloseButton,
       E::Clicked,
       [](auto&) {},
       {},
       [](auto& t) { EXPECT_TRUE(t.view.closed); }},
      {"a pair without a handler",
       C::ThresholdLabel,
       E::Clicked,
       [](auto&) {},
       {},
       [](auto& t) { EXPECT_FALSE(t.view.closed); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsWindowLogicTest& t = *this;
    // The file is emptied before loadOrCreate, which then writes the first-run lines into it and
    // fills the new settings. open() comes last, once the view is blank, and clears those writes
    // from the record.
    file = FakeSettingsFile{};
    settings = AppSettings{};
    store.loadOrCreate(settings);
    services = FakeServices{};
    view = FakeView{};
    open();
    c.act(t);
    logic.handle(c.control, c.event);
    EXPECT_EQ(file.writes, c.writes);
    c.check(t);
    // Just these three controls change something the clock page shows. Their rows must patch it
    // exactly once, and all other rows must leave it alone.
    const bool patches =
        c.control == C::BrightnessSlider || c.control == C::HourSwitch || c.control == C::BurnInBox;
    EXPECT_EQ(services.patches, patches ? 1 : 0);
  }
}

// The threshold in force depends on two values, the flag and the number. Clearing the box must
// change the first and leave the second: 30 applies while the flag is on, 120 once it is off, and
// customThreshold stays 30 throughout.
TEST_F(SettingsWindowLogicTest, ClearingTheCustomThresholdRestores120AtOnce) {
  file.write("是否自定义阈值", "真");
  file.write("自定义阈值", "30");
  // Set by hand because opening ticks the box from the file but leaves this flag in memory as it
  // was.
  settings.customThresholdEnabled = true;
  open();
  logic.handle(C::ThresholdSlider, E::Changed);
  // Fatal on failure, since a return to 120 means nothing unless 30 applied before.
  ASSERT_EQ(idleThreshold(settings), 30);

  at(C::ThresholdBox).checked = false;
  logic.handle(C::ThresholdBox, E::Changed);
  EXPECT_EQ(idleThreshold(settings), 120);
  EXPECT_EQ(stored("是否自定义阈值"), "假");
  EXPECT_EQ(settings.customThreshold, 30) << "kept for the next tick of the box";
  EXPECT_TRUE(at(C::ThresholdSlider).disabled);
}

TEST_F(SettingsWindowLogicTest, AnEmptiedPasswordIsNeverStoredAndGivesWayToTheLastOne) {
  const std::string refused = "信息：|密码不能为空";
  const struct {
    const char* name;
    bool keyPresent;  // 屏保密码 in the file when the window opens
    // Each entry is the whole text of the box after one change, not a single keystroke.
    std::vector<std::string> typed;
    // Empty stands for a process that ends with neither event: no message is shown, the box stays
    // empty and the file keeps the last non-empty text.
    std::optional<E> then;  // the focus leaves, or the window closes (button or WM_CLOSE)
    std::vector<std::string> messages;
    std::string box;
    std::string stored;
  } cases[] = {
      {"emptied, the focus leaves", true, {"ab", "a", ""}, E::FocusLost, {refused}, "a", "a"},
      {"emptied, the window closes", true, {"ab", "a", ""}, E::Clicked, {refused}, "a", "a"},
      {"emptied before anything was typed",
       true,
       {""},
       E::FocusLost,
       {refused},
       "secret",
       "secret"},
      {"emptied, the process ends", true, {"ab", "a", ""}, std::nullopt, {}, "", "a"},
      {"emptied and typed again, closes", true, {"", "b"}, E::Clicked, {}, "b", "b"},
      {"opened empty, closed untouched", false, {}, E::Clicked, {}, "", "<absent>"},
      {"opened empty, the focus leaves", false, {}, E::FocusLost, {refused}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    file = FakeSettingsFile{};
    file.write("是否密码", "真");
    if (c.keyPresent) store.writePassword("secret");
    services = FakeServices{};
    view = FakeView{};
    open();
    // Follows what the file should hold after each change. For "ab", "a", "" it goes ab, a, a: an
    // empty text is not stored, so the value does not move on. That is also why the box later
    // falls back to "a" and not to the password it opened with.
    std::string last = c.keyPresent ? "secret" : "";
    for (const std::string& text : c.typed) {
      at(C::PasswordEdit).text = text;
      logic.handle(C::PasswordEdit, E::Changed);
      if (!text.empty()) last = text;
      EXPECT_EQ(store.readPassword(), last) << "after typing \"" << text << "\"";
    }
    // The value picks the control as well: Clicked goes to the close button, FocusLost to the
    // password box.
    if (c.then) logic.handle(*c.then == E::Clicked ? C::CloseButton : C::PasswordEdit, *c.then);
    EXPECT_EQ(services.messages, c.messages);
    EXPECT_EQ(at(C::PasswordEdit).text, c.box);
    // readPassword is not used to prove that a key is absent, so the row that opens without a
    // password and closes untouched looks at the raw value and expects "<absent>". The other rows
    // compare the decoded password.
    EXPECT_EQ(c.keyPresent || !c.messages.empty() ? store.readPassword() : stored("屏保密码"),
              c.stored);
    // An empty optional equals no event, so the row without a closing event also checks that the
    // window stayed open.
    EXPECT_EQ(view.closed, c.then == E::Clicked);
  }
}

// The switch never turns on over the first-run password every copy shares,
// nor over none: it stays off, and the password box asks for one of the
// user's own.
TEST_F(SettingsWindowLogicTest, ThePasswordSwitchWaitsForAPasswordOfTheUsersOwn) {
  const std::string askFirst = "信息：|" + std::string(kSetPasswordFirstMessage);
  const struct {
    const char* name;
    std::optional<std::string> stored;  // 屏保密码 when the box is ticked
    // The one expectation for the box, the file and the memory, which must agree; it also decides
    // whether a message and a request for the focus are due.
    bool turnsOn;
  } cases[] = {
      {"the first-run password", "k3vt", false},
      {"no password at all", std::nullopt, false},
      {"a password of the user's own", "secret", true},
      {"one that merely starts like the first-run one", "k3vt2", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    file = FakeSettingsFile{};
    file.write("是否密码", "假");
    if (c.stored) {
      ASSERT_TRUE(store.writePassword(*c.stored));
    }
    settings = AppSettings{};
    services = FakeServices{};
    view = FakeView{};
    open();
    at(C::PasswordBox).checked = true;
    logic.handle(C::PasswordBox, E::Changed);
    EXPECT_EQ(at(C::PasswordBox).checked, c.turnsOn) << "the box shows what is in force";
    EXPECT_EQ(stored("是否密码"), c.turnsOn ? "真" : "假");
    EXPECT_EQ(settings.passwordEnabled, c.turnsOn);
    EXPECT_FALSE(at(C::PasswordEdit).disabled) << "open for typing either way";
    EXPECT_EQ(services.messages, c.turnsOn ? std::vector<std::string>{} : std::vector{askFirst});
    // The focus moves to the password box only on a refusal; when the switch turns on, nothing may
    // ask for it.
    EXPECT_EQ(view.focused, c.turnsOn ? std::nullopt : std::optional{C::PasswordEdit});
  }

  // Refused, then the user types a password of their own: the next tick holds.
  file = FakeSettingsFile{};
  file.write("是否密码", "假");
  ASSERT_TRUE(store.writePassword("k3vt"));
  services = FakeServices{};
  view = FakeView{};
  open();
  at(C::PasswordBox).checked = true;
  logic.handle(C::PasswordBox, E::Changed);
  ASSERT_FALSE(at(C::PasswordBox).checked);
  at(C::PasswordEdit).text = "mine";
  // Typing stores the password although the switch is still off. That is what lets the second tick
  // succeed without opening the window again.
  logic.handle(C::PasswordEdit, E::Changed);
  at(C::PasswordBox).checked = true;
  logic.handle(C::PasswordBox, E::Changed);
  EXPECT_TRUE(at(C::PasswordBox).checked);
  EXPECT_EQ(stored("是否密码"), "真");
}

// A password the file cannot keep exactly, or that cannot be protected, never
// reaches the file: it keeps the last good one, and the user is told.
TEST_F(SettingsWindowLogicTest, APasswordThatCannotBeStoredLeavesTheLastGoodOne) {
  const std::string characters = "信息：|" + std::string(kPasswordCharactersMessage);
  const std::string notProtected = "信息：|" + std::string(kPasswordNotProtectedMessage);
  // The limit counts UTF-16 units, which matters for the row ending in an emoji: dropping one x
  // leaves one unit free, the emoji needs two, and the text is one unit too long.
  const std::string longest(kPasswordMaxLength, 'x');
  const std::string tooLong = "信息：|" + passwordTooLongMessage();
  const struct {
    const char* name;
    std::vector<std::string> typed;
    bool protectFails;
    std::vector<std::string> messages;
    std::string box;
    std::string stored;
  } cases[] = {
      {"a character code page 936 lacks", {"密码", "密码😀"}, false, {characters}, "密码", "密码"},
      {"typed on after the refusal", {"密码😀", "密码1"}, false, {characters}, "密码1", "密码1"},
      {"the longest password", {longest}, false, {}, longest, longest},
      // Refused aloud: the box does not cut it, the prompt takes no more.
      {"one character more", {"ab", longest + "y"}, false, {tooLong}, "ab", "ab"},
      {"a character of two units at the end",
       {"ab", longest.substr(1) + "😀"},
       false,
       {tooLong},
       "ab",
       "ab"},
      {"protection fails", {"ab", "abc"}, true, {notProtected}, "abc", "secret"},
      {"told once while it keeps failing",
       {"a", "ab", "abc"},
       true,
       {notProtected},
       "abc",
       "secret"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    file = FakeSettingsFile{};
    // The vault is not replaced between rows, so a failure left on by the row before would break
    // the setup write of "secret". The row's own setting is applied only after the window is open.
    vault.failProtect = false;
    file.write("是否密码", "真");
    ASSERT_TRUE(store.writePassword("secret"));
    services = FakeServices{};
    view = FakeView{};
    open();
    vault.failProtect = c.protectFails;
    for (const std::string& text : c.typed) {
      at(C::PasswordEdit).text = text;
      logic.handle(C::PasswordEdit, E::Changed);
    }
    // Compares the whole list, so repeats count as failures: "a", "ab" and "abc" all fail to be
    // protected in the last row, yet one message is expected.
    EXPECT_EQ(services.messages, c.messages);
    // The two kinds of refusal treat the box differently. A text with an unsupported character or
    // too many units gives way to the last good one, while a failed protection leaves the typed
    // "abc" in the box and "secret" in the file.
    EXPECT_EQ(at(C::PasswordEdit).text, c.box);
    EXPECT_EQ(store.readPassword(), c.stored);
    EXPECT_NE(stored("屏保密码"), "") << "never emptied";
  }
  vault.failProtect = false;
}

// A character beyond the basic plane reaches the box as two halves, each a
// change of its own; the second arrives while the refusal of the first is up
// (the message box runs the window's messages). One refusal, in front of the
// window, and the box ends at the last good password.
TEST_F(SettingsWindowLogicTest, AnEmojiInTwoHalvesIsRefusedOnce) {
  file.write("是否密码", "真");
  ASSERT_TRUE(store.writePassword("密码"));
  open();
  // Set after opening, so only a message caused by typing can trigger it. It sends the second
  // change while the first handle() call is still waiting in showMessage, so the logic is entered
  // twice at once.
  services.whileShown = [&] {
    at(C::PasswordEdit).text = "密码😀";
    logic.handle(C::PasswordEdit, E::Changed);
  };
  at(C::PasswordEdit).text = "密码😀";
  logic.handle(C::PasswordEdit, E::Changed);
  EXPECT_EQ(services.messages,
            std::vector<std::string>{"信息：|" + std::string(kPasswordCharactersMessage)});
  // Checked after both calls have returned: the text set by the inner change must not outlast the
  // outer refusal.
  EXPECT_EQ(at(C::PasswordEdit).text, "密码");
  EXPECT_EQ(store.readPassword(), "密码");
}

TEST_F(SettingsWindowLogicTest, RefusedRegistryLeavesTheBoxTellingTheTruth) {
  const struct {
    bool ticked;
    AutostartOutcome outcome;
    // What the box, the setting in memory and the file must all say afterwards, whatever the user
    // asked for.
    bool shown;
    std::string_view stored;
    std::string_view message;
  } cases[] = {
      {true, AutostartOutcome::RegisteredForUser, true, "真", ""},
      {true, AutostartOutcome::NotRegistered, false, "假", kAutostartRefusedMessage},
      {false, AutostartOutcome::NotRemoved, true, "真", kAutostartStuckMessage},
  };
  // The rows run on one window and build on each other. The second leaves autostart off
  // everywhere, so in the third the box, memory and file can only become true again because the
  // outcome says that the entry could not be removed.
  for (const auto& c : cases) {
    services.messages.clear();
    services.outcome = c.outcome;
    at(C::AutostartBox).checked = c.ticked;
    logic.handle(C::AutostartBox, E::Changed);
    EXPECT_EQ(at(C::AutostartBox).checked, c.shown);
    EXPECT_EQ(settings.autostart, c.shown);
    EXPECT_EQ(stored("是否自启"), c.stored);
    if (c.message.empty()) {
      EXPECT_TRUE(services.messages.empty());
    } else {
      EXPECT_EQ(services.messages, std::vector<std::string>{"信息：|" + std::string(c.message)});
    }
  }
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// A fresh window over a fresh file, for one case of a table.
struct FreshWindow : SettingsWindowLogicTest {
  // The test body is pure virtual in the gtest base class. An empty one makes the fixture an
  // ordinary object that can be created inside a loop; the fixture's constructor does all the
  // setup, so nothing depends on gtest running it.
  void TestBody() override {}
};

// A file that refuses every write: each change is undone with a message, and
// the control and the settings in memory say what the file holds.
TEST_F(SettingsWindowLogicTest, AChangeTheFileRefusesIsUndoneWithAMessage) {
  const struct {
    const char* name;
    C control;
    std::function<void(SettingsWindowLogicTest&)> act;
    std::function<void(SettingsWindowLogicTest&)> check;
    // Before the window opens; the switch asks for a password of the user's
    // own before it ever tries the file.
    std::function<void(SettingsWindowLogicTest&)> prepare = nullptr;
  } cases[] = {
      {"password switch ticked", C::PasswordBox,
       [](auto& t) { t.at(C::PasswordBox).checked = true; },
       [](auto& t) {
         EXPECT_FALSE(t.at(C::PasswordBox).checked);
         EXPECT_TRUE(t.at(C::PasswordEdit).disabled);
         EXPECT_FALSE(t.settings.passwordEnabled);
       },
       [](auto& t) {
         // The same form in which the store writes a password with the fake vault, as the
         // "password typed" row above expects it. The reload brings the settings in memory in line
         // with the file.
         t.file.write("屏保密码", toHex("<mine>"));
         t.store.loadOrCreate(t.settings);
       }},
      {"a new password typed", C::PasswordEdit,
       [](auto& t) { t.at(C::PasswordEdit).text = "new one"; },
       [](auto& t) {
         // The box returns to the password still in the file, and the raw value below shows that
         // the stored one was not damaged by the attempt.
         EXPECT_EQ(t.at(C::PasswordEdit).text, "k3vt");
         EXPECT_EQ(t.stored("屏保密码"), toHex("<k3vt>"));
       }},
      {"brightness moved", C::BrightnessSlider,
       [](auto& t) { t.at(C::BrightnessSlider).position = 40; },
       [](auto& t) {
         EXPECT_EQ(t.at(C::BrightnessSlider).position, 90);
         EXPECT_EQ(t.settings.brightness, 90);
       }},
      {"hour switch flipped", C::HourSwitch, [](auto& t) { t.at(C::HourSwitch).checked = true; },
       [](auto& t) {
         EXPECT_FALSE(t.at(C::HourSwitch).checked);
         EXPECT_EQ(t.settings.hourMode, "12小时");
       }},
      {"threshold box ticked", C::ThresholdBox,
       [](auto& t) { t.at(C::ThresholdBox).checked = true; },
       [](auto& t) {
         EXPECT_FALSE(t.at(C::ThresholdBox).checked);
         EXPECT_FALSE(t.settings.customThresholdEnabled);
       }},
      {"full-screen box cleared", C::FullScreenBox,
       [](auto& t) { t.at(C::FullScreenBox).checked = false; },
       [](auto& t) {
         EXPECT_TRUE(t.at(C::FullScreenBox).checked);
         EXPECT_TRUE(t.settings.fullScreenDoNotDisturb);
       }},
      {"autostart ticked", C::AutostartBox, [](auto& t) { t.at(C::AutostartBox).checked = true; },
       [](auto& t) {
         EXPECT_FALSE(t.at(C::AutostartBox).checked);
         EXPECT_FALSE(t.settings.autostart);
         // Autostart is registered first and the setting stored second, so a refused write has to
         // be followed by a second call that withdraws the registration.
         EXPECT_EQ(t.services.autostartCalls, (std::vector<bool>{true, false}));
       }},
  };
  for (const auto& c : cases) {
    FreshWindow t;
    if (c.prepare) c.prepare(t);
    t.open();
    // Refusal starts only now: the constructor, the row's preparation and the opening all need a
    // file that accepts writes.
    t.file.refuseWrites = true;
    c.act(t);
    t.logic.handle(c.control, E::Changed);
    EXPECT_EQ(t.services.messages,
              std::vector<std::string>{"信息：|" + std::string(kChangeNotStoredMessage)})
        << c.name;
    c.check(t);
    // The record was cleared on opening, so this shows that neither the change nor its undoing got
    // anything into the file.
    EXPECT_TRUE(t.file.writes.empty()) << c.name;
  }
}

// Settings kept in the per-user file because the one beside the program
// cannot be written: said once, when the window first opens.
TEST_F(SettingsWindowLogicTest, WhereTheSettingsAreKeptIsToldOnce) {
  // Has to be in place before the first opening. The second open() is the real check, as the list
  // must still hold a single message after it.
  file.notice_ = "设置现保存在 X";
  open();
  open();
  EXPECT_EQ(services.messages, std::vector<std::string>{"信息：|设置现保存在 X"});
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// A 备用密码 in config.ini is shown as set, never as its text, and cleared on
// request; a file that refuses the write keeps it and says so.
TEST_F(SettingsWindowLogicTest, ABackupPasswordIsShownMaskedAndCanBeCleared) {
  logic.load();
  EXPECT_EQ(at(C::BackupLabel).text, kBackupUnsetText);
  EXPECT_TRUE(at(C::BackupClearButton).disabled);

  // Written straight into the file; the label and the button follow once the window loads again.
  file.write("备用密码", "0102AB");
  logic.load();
  EXPECT_EQ(at(C::BackupLabel).text, kBackupSetText);
  // The set text must not contain the stored characters either, even in their encoded form.
  EXPECT_EQ(at(C::BackupLabel).text.find("0102AB"), std::string::npos);
  EXPECT_FALSE(at(C::BackupClearButton).disabled);

  file.refuseWrites = true;
  logic.handle(C::BackupClearButton, E::Clicked);
  EXPECT_EQ(at(C::BackupLabel).text, kBackupSetText);
  // Only the number of messages is checked here. The list is not cleared afterwards, so a later
  // check on it would have to allow for this one.
  EXPECT_EQ(services.messages.size(), 1u);
  file.refuseWrites = false;
  logic.handle(C::BackupClearButton, E::Clicked);
  // Clearing leaves the key in place with an empty value: the fallback "<absent>" does not come
  // back. The next line shows that such an empty value counts as no backup password.
  EXPECT_EQ(store.readSetting("备用密码", "<absent>"), "");
  EXPECT_EQ(store.readBackupPassword(), std::nullopt);
  EXPECT_EQ(at(C::BackupLabel).text, kBackupUnsetText);
  EXPECT_TRUE(at(C::BackupClearButton).disabled);
}

}  // namespace
}  // namespace tessaly
