/*
 * Turns settings text into the values the program uses and pins down each step of it. The first
 * tests call parsers and formatters directly, with tables of text and result. From
 * SettingsStoreTest on, a SettingsStore works on an in-memory file and vault: a test fills
 * file.lines, calls a load or a read, then checks the AppSettings and what file.writes and
 * file.notes recorded. Brightness steers the load of an existing file: when it is missing or empty
 * the store writes brightness and hour format, otherwise these tests expect no write. The fakes
 * keep their state within a test, so loops reset it between cases.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "config/settings_store.h"
#include "fake_settings_file.h"

namespace tessaly {
namespace {

using testing::FakeSettingsFile;
using testing::FakeVault;

// The whole text has to match, with no trimming: a space on either side makes the flag false, and
// so do "1" and "true". Text that is not understood therefore reads as off.
TEST(ParseFlag, OnlyTheExactTrueTextIsTrue) {
  const struct {
    std::string_view text;
    bool expected;
  } cases[] = {{"真", true}, {"假", false},  {"", false},   {"true", false},
               {"1", false}, {"真 ", false}, {" 真", false}};
  for (const auto& c : cases) EXPECT_EQ(parseFlag(c.text), c.expected) << c.text;
}

// Leading blanks are skipped, one sign is taken, then digits up to the first other character.
// Full-width digits, sign and space count like their ASCII forms, even mixed, so "1２3" gives 123.
// In "- 5" the blank after the sign ends the number before any digit, hence 0. Values too large
// for an int stop at INT_MAX or INT_MIN instead of wrapping. The last case is the first two bytes
// of a three-byte full-width digit: the parser has to stop at the end of the text.
TEST(ParseNumber, TakesTheLeadingIntegerAsAtoiDoes) {
  const struct {
    std::string_view text;
    int expected;
  } cases[] = {
      {"120", 120},
      {"  42", 42},
      {"\t7x", 7},
      {"-5", -5},
      {"+9", 9},
      {"", 0},
      {"F11", 0},
      {"abc", 0},
      {"12 34", 12},
      {"１２０", 120},
      {"－３", -3},
      {"　１５", 15},
      {"1２3", 123},
      {"- 5", 0},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"\xff\xfe\x80", 0},
      {"\xef\xbc", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(parseNumber(c.text), c.expected) << c.text;
}

// Each numeric key's text, as a user might leave it, and the value the
// program and the settings window then use.
TEST(ValuesInForce, EveryNumericKeyIsBroughtIntoItsRange) {
  // Threshold is held to 1..600 and brightness to 1..150, so "601" gives 600 and 150. A hotkey
  // outside its range is not moved to the nearest bound but replaced by 122: "255" gives 122, not
  // 254. Text without a number gives the defaults 120, 90 and 122, which parseNumber alone could
  // not tell from "0", since it returns 0 for both. "F11" is such text: its 122 is the default,
  // not the key's name understood.
  const struct {
    std::string_view text;
    int threshold, brightness, hotkey;
  } cases[] = {
      {"120", 120, 120, 120},
      {"1", 1, 1, 122},  // a mouse button is no key
      {"600", 600, 150, 122},
      {"150", 150, 150, 150},
      {"254", 254, 150, 254},
      {"255", 255, 150, 122},
      {"601", 600, 150, 122},
      {"0", 1, 1, 122},
      {"-5", 1, 1, 122},
      {"", 120, 90, 122},
      {"  ", 120, 90, 122},
      {"abc", 120, 90, 122},
      {"F11", 120, 90, 122},
      {"99999", 600, 150, 122},
      {"99999999999", 600, 150, 122},
      {"-99999999999", 1, 1, 122},
      {"４５", 45, 45, 45},
      {"65x", 65, 65, 65},
      {"8", 8, 8, 8},
      {"3", 3, 3, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(thresholdInForce(c.text), c.threshold) << c.text;
    EXPECT_EQ(brightnessInForce(c.text), c.brightness) << c.text;
    EXPECT_EQ(hotkeyInForce(c.text), c.hotkey) << c.text;
  }
}

TEST(Hex, RoundTripsAndRejectsWhatIsNotHex) {
  // The length is passed because the first byte is zero; without it the string would end there and
  // be empty.
  const std::string bytes("\x00\x01\xab\xff k", 6);
  EXPECT_EQ(toHex(bytes), "0001ABFF206B");
  EXPECT_EQ(fromHex("0001ABFF206B"), bytes);
  EXPECT_EQ(fromHex("0001abff206b"), bytes);
  // Apart from "ABC", these have an even length, so a check of the length alone would let them
  // through; the characters themselves have to be tested.
  for (std::string_view bad : {"ABC", "GG", "12 4", "k3vt"}) {
    EXPECT_FALSE(fromHex(bad).has_value()) << bad;
  }
}

// The result is minutes since midnight: "7:05" is 7 * 60 + 5 = 425. Either side may have one or
// two digits, and a single digit is a unit, so "12:5" is 725 and not 12:50. Unlike parseNumber,
// this parser takes no blanks and no full-width digits or colon.
TEST(TimeOfDay, ReadsHoursAndMinutesOfADayAndNothingElse) {
  const struct {
    std::string_view text;
    std::optional<int> minutes;
  } cases[] = {
      {"00:00", 0},
      {"07:00", 420},
      {"7:05", 425},
      {"22:00", 1320},
      {"23:59", 1439},
      {"24:00", std::nullopt},
      {"12:60", std::nullopt},
      {"", std::nullopt},
      {"1200", std::nullopt},
      {"12:5", 725},
      {"7:5", 425},
      {"0:0", 0},
      {"12:345", std::nullopt},
      {"123:00", std::nullopt},
      {":30", std::nullopt},
      {"ab:cd", std::nullopt},
      {" 12:00", std::nullopt},
      {"12:00 ", std::nullopt},
      {"-1:00", std::nullopt},
      {"１２:００", std::nullopt},
      {"12：00", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseTimeOfDay(c.text), c.minutes) << c.text;
  // Formatting pads both sides to two digits, and the parser has to read that text back to the
  // same minute. A time typed as "7:5" thus becomes 425 and would be shown as "07:05".
  for (int minutes : {0, 5, 420, 1320, 1439}) {
    EXPECT_EQ(parseTimeOfDay(formatTimeOfDay(minutes)), minutes) << formatTimeOfDay(minutes);
  }
  EXPECT_EQ(formatTimeOfDay(425), "07:05");
}

// A colour needs the hash and exactly six hex digits; nothing is trimmed or filled up. The first
// pair lands in the highest of the three bytes.
TEST(Settings, ColoursAreWrittenHashRrggbbAndReadInEitherCase) {
  const struct {
    std::string_view text;
    std::optional<std::uint32_t> rgb;
  } cases[] = {
      {"#000000", 0x000000u},    {"#FFFFFF", 0xFFFFFFu},     {"#a0B1c2", 0xA0B1C2u},
      {"#12345", std::nullopt},  {"#1234567", std::nullopt}, {"123456", std::nullopt},
      {"#12345G", std::nullopt}, {"", std::nullopt},         {" #123456", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseColour(c.text), c.rgb) << c.text;
  // The top byte is below 0x10, so this checks the leading zero. Without it the text would have
  // five digits, which parseColour refuses.
  EXPECT_EQ(formatColour(0x0A1B2C), "#0A1B2C");
  EXPECT_EQ(formatColour(0xFFFFFF), "#FFFFFF");
}

// The store is built from file and vault and goes on using these same objects, so a test can
// change or replace the contents of file and the store sees it at its next call. Both must be
// declared before store, since members are constructed in that order. GoogleTest makes a new
// fixture for each test, but cases looped inside one test share it.
class SettingsStoreTest : public ::testing::Test {
 protected:
  FakeSettingsFile file;
  FakeVault vault;
  SettingsStore store{file, vault};
  AppSettings settings;
};

TEST_F(SettingsStoreTest, FirstRunWritesTheEightKeysInOrderAndKeepsDefaults) {
  SettingsStore::applyDefaults(settings);
  store.loadOrCreate(settings);
  // The fake records a write as key=value, so comparing the vectors checks order and count as
  // well. The fake vault protects a text by putting it in angle brackets, and the store writes the
  // result as hex.
  const std::vector<std::string> expected = {
      "是否自启=假",       "是否密码=假",    "屏保密码=" + toHex("<k3vt>"),
      "是否自定义阈值=假", "自定义阈值=120", "自定义热键=122",
      "屏保亮度=90",       "小时制=12小时"};
  EXPECT_EQ(file.writes, expected);
  EXPECT_EQ(settings.brightness, 90);
  EXPECT_EQ(settings.hourMode, "12小时");
  EXPECT_EQ(settings.password, "k3vt");
  EXPECT_EQ(settings.hotkeyVk, 122);
  EXPECT_EQ(settings.customThreshold, 0);  // read only from an existing file
  EXPECT_FALSE(settings.customThresholdEnabled);
  // The settings from here on have no key among the eight written; their values come from the
  // defaults alone.
  EXPECT_TRUE(settings.fullScreenDoNotDisturb);
  EXPECT_FALSE(settings.burnInDrift);
  EXPECT_EQ(settings.nightStart, 22 * 60);
  EXPECT_EQ(settings.nightEnd, 7 * 60);
  EXPECT_EQ(settings.nightBrightness, 30);
  EXPECT_FALSE(settings.dateLine || settings.nightDim || settings.otherMonitorsBlack ||
               settings.holdOnBattery);
}

// Brightness alone decides here. When it is missing or empty, the load writes both display keys,
// so the stored 24小时 is replaced by 12小时 although it was readable.
TEST_F(SettingsStoreTest, MissingOrEmptyBrightnessWritesNinetyAndTwelveHours) {
  // "absent" is a marker for leaving the key out, while the empty text puts the key in without a
  // value. Both have to end the same way.
  for (std::string_view brightness : {"absent", ""}) {
    file = FakeSettingsFile{};
    file.present = true;
    file.lines = {{"小时制", "24小时"}};
    if (brightness != "absent") file.lines.emplace_back("屏保亮度", brightness);
    store.loadOrCreate(settings);
    EXPECT_EQ(file.value("屏保亮度"), "90");
    EXPECT_EQ(file.value("小时制"), "12小时");
    EXPECT_EQ(settings.brightness, 90);
    EXPECT_EQ(settings.hourMode, "12小时");
  }
}

TEST_F(SettingsStoreTest, SectionWithOnlyBrightnessLoadsDefaultsAndWritesNothing) {
  file.present = true;
  file.lines = {{"屏保亮度", "55"}};
  // The flags start as true so that the load has to clear them; a load that merely skipped absent
  // keys would leave them on and fail below.
  settings.autostart = settings.passwordEnabled = settings.customThresholdEnabled = true;
  store.loadOrCreate(settings);
  EXPECT_TRUE(file.writes.empty());
  EXPECT_FALSE(settings.autostart);
  EXPECT_FALSE(settings.passwordEnabled);
  EXPECT_FALSE(settings.customThresholdEnabled);
  EXPECT_EQ(settings.password, "k3vt");
  // An existing file without the key gives 120, unlike the first run, which leaves this field at
  // 0.
  EXPECT_EQ(settings.customThreshold, 120);
  EXPECT_EQ(settings.hotkeyVk, 122);
  EXPECT_EQ(settings.brightness, 55);
  EXPECT_EQ(settings.hourMode, "12小时");
}

TEST_F(SettingsStoreTest, LoadsWhatTheFileHoldsBroughtIntoRange) {
  file.present = true;
  // The values mix good and bad text: "true" is not the exact flag text and reads as off, the
  // full-width １２０ is a number, F11 falls back to 122, and -20 is raised to 1. The password passes
  // through fromHex and then the vault, which takes the brackets off.
  file.lines = {{"是否自启", "真"},         {"是否密码", "真"},
                {"是否自定义阈值", "true"}, {"屏保密码", toHex("<秘密>")},
                {"自定义阈值", "１２０"},   {"自定义热键", "F11"},
                {"屏保亮度", "-20"},        {"小时制", "24小时"}};
  store.loadOrCreate(settings);
  EXPECT_TRUE(settings.autostart);
  EXPECT_TRUE(settings.passwordEnabled);
  EXPECT_FALSE(settings.customThresholdEnabled);
  EXPECT_EQ(settings.password, "秘密");
  EXPECT_EQ(settings.customThreshold, 120);
  EXPECT_EQ(settings.hotkeyVk, 122);
  EXPECT_EQ(settings.brightness, 1);
  EXPECT_EQ(settings.hourMode, "24小时");
}

// The load uses the value in force and leaves the file as the user wrote it.
TEST_F(SettingsStoreTest, OutOfRangeValuesAreUsedInRangeAndLeftInTheFile) {
  file.present = true;
  file.lines = {{"是否自定义阈值", "真"},
                {"自定义阈值", "0"},
                {"屏保亮度", "99999"},
                {"自定义热键", "x"},
                {"小时制", "24小时"}};
  store.loadOrCreate(settings);
  EXPECT_EQ(settings.customThreshold, 1);
  EXPECT_EQ(settings.brightness, 150);
  EXPECT_EQ(settings.hotkeyVk, 122);
  EXPECT_TRUE(file.writes.empty());
  // The display-only read is a second path to the same value and has to apply the same limit; a
  // fresh AppSettings keeps the result of the load from hiding a difference.
  AppSettings shown;
  store.readDisplaySettings(shown);
  EXPECT_EQ(shown.brightness, 150);
}

// A file held by another program at start: first-run values, the gate closed,
// and not a byte written over what the file holds.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadKeepsTheGateClosedAndIsNotWritten) {
  file.present = true;
  file.lines = {{"是否密码", "假"}, {"屏保亮度", "40"}};
  file.failReads = true;
  store.loadOrCreate(settings);
  // The file says 假, yet the password is required: with the reads failing, that choice cannot be
  // known and the stricter one is taken. The stored 40 is likewise not used.
  EXPECT_TRUE(settings.passwordEnabled);
  EXPECT_EQ(settings.brightness, 90);
  EXPECT_EQ(settings.hourMode, "12小时");
  EXPECT_EQ(settings.customThreshold, 120);
  EXPECT_TRUE(file.writes.empty());
  EXPECT_FALSE(store.writeSetting(keys::kBrightness, "50"));
  // The count of one belongs to the writeSetting call above, so the load itself had no write
  // refused.
  EXPECT_EQ(store.refusedWrites(), 1u);
}

TEST_F(SettingsStoreTest, FullScreenFlagReadsAsOnWhileAbsentAndIsNeverWrittenByTheLoad) {
  const struct {
    std::optional<std::string> stored;  // nullopt: key absent
    bool expected;
  } cases[] = {
      {std::nullopt, true}, {"真", true}, {"假", false}, {"", false}, {"true", false},
  };
  for (const auto& c : cases) {
    file = FakeSettingsFile{};
    file.present = true;
    // Brightness has to be there, or the load would write the display keys and the check for no
    // writes would fail.
    file.lines = {{"屏保亮度", "90"}};
    if (c.stored) file.lines.emplace_back("全屏免打扰", *c.stored);
    // Starting from the opposite value proves that the load sets the flag in every case, the
    // absent key included. Absent means on, but a key that is present and empty means off.
    settings.fullScreenDoNotDisturb = !c.expected;
    store.loadOrCreate(settings);
    EXPECT_EQ(settings.fullScreenDoNotDisturb, c.expected) << c.stored.value_or("absent");
    EXPECT_TRUE(file.writes.empty());
  }
}

TEST_F(SettingsStoreTest, DriftFlagReadsAsOffWhileAbsentAndIsNeverWrittenByAnyRead) {
  const struct {
    std::optional<std::string> stored;  // nullopt: key absent
    bool expected;
  } cases[] = {
      {std::nullopt, false}, {"真", true}, {"假", false}, {"", false}, {"1", false},
  };
  for (const auto& c : cases) {
    // Both readers have to agree on the flag, so each stored text goes through the full load and
    // the display-only read. The 0 or 1 at the end of a failure message tells which one ran.
    for (const bool displayOnly : {false, true}) {
      file = FakeSettingsFile{};
      file.present = true;
      file.lines = {{"屏保亮度", "90"}};
      if (c.stored) file.lines.emplace_back("防烧屏", *c.stored);
      settings.burnInDrift = !c.expected;
      if (displayOnly) {
        store.readDisplaySettings(settings);
      } else {
        store.loadOrCreate(settings);
      }
      EXPECT_EQ(settings.burnInDrift, c.expected) << c.stored.value_or("absent") << displayOnly;
      EXPECT_TRUE(file.writes.empty());
    }
  }
  // Without a file the clock of a /s run stays in its place.
  file = FakeSettingsFile{};
  // With no file there is no key to read, so the flag left on here has to be cleared by the read
  // itself.
  settings.burnInDrift = true;
  store.readDisplaySettings(settings);
  EXPECT_FALSE(settings.burnInDrift);
}

TEST_F(SettingsStoreTest, ViewExtrasReadAsTheFileSaysAndAsTodayWhileAbsentOrUnreadable) {
  using Lines = std::vector<std::pair<std::string, std::string>>;
  // Serves twice: as the expected result when all keys are set, and as the starting state for
  // every case, so a field that a read forgets to reset shows up. The times are 23 * 60 + 30 =
  // 1410 and 6 * 60 + 15 = 375 minutes.
  AppSettings on;
  on.dateLine = on.nightDim = on.otherMonitorsBlack = on.holdOnBattery = true;
  on.nightStart = 23 * 60 + 30;
  on.nightEnd = 6 * 60 + 15;
  on.nightBrightness = 55;
  on.exitSensitivity = AppSettings::ExitSensitivity::kLow;
  on.leadingZero = true;
  on.colourScheme = AppSettings::ColourScheme::kCustom;
  on.cardColour = 0x0A1B2C;
  on.digitColour = 0xFFEE00;
  AppSettings high = AppSettings{};
  high.exitSensitivity = AppSettings::ExitSensitivity::kHigh;
  high.colourScheme = AppSettings::ColourScheme::kRed;
  AppSettings light = AppSettings{};
  light.colourScheme = AppSettings::ColourScheme::kLight;
  // Unreadable text gives the default of its key, not whatever the settings held before. The words
  // have to match exactly: "black", "custom" and 最高 are not understood. 中 is the default
  // sensitivity, which is why light differs from AppSettings{} in its colour scheme only.
  const struct {
    const char* name;
    Lines lines;
    AppSettings expected;
  } cases[] = {
      {"absent", {}, AppSettings{}},
      {"all set",
       {{"显示日期", "真"},
        {"夜间调暗", "真"},
        {"夜间开始", "23:30"},
        {"夜间结束", "6:15"},
        {"夜间亮度", "55"},
        {"其他显示器", "黑屏"},
        {"电池时不启动", "真"},
        {"退出灵敏度", "低"},
        {"前导零", "真"},
        {"配色", "自定义"},
        {"卡片颜色", "#0a1b2c"},
        {"数字颜色", "#FFEE00"}},
       on},
      {"high, red", {{"退出灵敏度", "高"}, {"配色", "红色"}}, high},
      {"light", {{"退出灵敏度", "中"}, {"配色", "浅色"}}, light},
      {"unreadable",
       {{"显示日期", "1"},
        {"夜间调暗", "true"},
        {"夜间开始", "25:00"},
        {"夜间结束", "早上"},
        {"夜间亮度", ""},
        {"其他显示器", "black"},
        {"电池时不启动", "是"},
        {"退出灵敏度", "最高"},
        {"前导零", "1"},
        {"配色", "custom"},
        {"卡片颜色", "#12345"},
        {"数字颜色", "red"}},
       AppSettings{}},
      {"colours without a hash or with a stray digit",
       {{"卡片颜色", "123456"}, {"数字颜色", "#12345G"}},
       AppSettings{}},
  };
  for (const auto& c : cases) {
    for (const bool displayOnly : {false, true}) {
      file = FakeSettingsFile{};
      file.present = true;
      file.lines = c.lines;
      file.lines.emplace_back("屏保亮度", "90");
      settings = on;
      // In the case "all set" the starting state already equals the expected one, so a read that
      // did nothing would pass. Turning this one field round prevents that.
      settings.dateLine = !c.expected.dateLine;
      if (displayOnly) {
        store.readDisplaySettings(settings);
      } else {
        store.loadOrCreate(settings);
      }
      EXPECT_EQ(settings.dateLine, c.expected.dateLine) << c.name << displayOnly;
      EXPECT_EQ(settings.nightDim, c.expected.nightDim) << c.name << displayOnly;
      EXPECT_EQ(settings.nightStart, c.expected.nightStart) << c.name << displayOnly;
      EXPECT_EQ(settings.nightEnd, c.expected.nightEnd) << c.name << displayOnly;
      EXPECT_EQ(settings.nightBrightness, c.expected.nightBrightness) << c.name << displayOnly;
      EXPECT_EQ(settings.otherMonitorsBlack, c.expected.otherMonitorsBlack)
          << c.name << displayOnly;
      EXPECT_EQ(settings.holdOnBattery, c.expected.holdOnBattery) << c.name << displayOnly;
      EXPECT_EQ(settings.exitSensitivity, c.expected.exitSensitivity) << c.name << displayOnly;
      EXPECT_EQ(settings.leadingZero, c.expected.leadingZero) << c.name << displayOnly;
      EXPECT_EQ(settings.colourScheme, c.expected.colourScheme) << c.name << displayOnly;
      EXPECT_EQ(settings.cardColour, c.expected.cardColour) << c.name << displayOnly;
      EXPECT_EQ(settings.digitColour, c.expected.digitColour) << c.name << displayOnly;
      EXPECT_TRUE(file.writes.empty()) << c.name;
    }
  }
  // A night level out of its range is brought into it, one that is not a
  // number gives the default; the log hears of each, and of nothing else.
  const struct {
    const char* text;
    int level;
    // Whether the log gets a note. A number outside 10..100 and text without a number are noted,
    // but an empty value passes silently as the default, and full-width digits are a normal
    // number.
    bool noted;
  } levels[] = {{"0", 10, true},   {"5", 10, true}, {"100", 100, false}, {"250", 100, true},
                {"abc", 30, true}, {"", 30, false}, {"４０", 40, false}};
  for (const auto& c : levels) {
    file.lines = {{"屏保亮度", "90"}, {"夜间亮度", c.text}};
    // Notes pile up over loads, and the earlier cases made some; the count below is meant for this
    // load alone.
    file.notes.clear();
    store.loadOrCreate(settings);
    EXPECT_EQ(settings.nightBrightness, c.level) << c.text;
    // An assertion that stops the test, because notes[0] is read next and must exist.
    ASSERT_EQ(file.notes.size(), c.noted ? 1u : 0u) << c.text;
    if (c.noted) {
      EXPECT_NE(file.notes[0].find("夜间亮度"), std::string::npos) << file.notes[0];
    }
  }
  // Every key brought into range or left at its default is named.
  file.lines = {{"屏保亮度", "900"},
                {"自定义阈值", "0"},
                {"自定义热键", "F11"},
                {"夜间开始", "24:00"},
                {"夜间结束", "7:5"}};
  file.notes.clear();
  store.loadOrCreate(settings);
  EXPECT_EQ(settings.brightness, 150);
  EXPECT_EQ(settings.nightStart, 22 * 60);
  EXPECT_EQ(settings.nightEnd, 7 * 60 + 5);
  // The notes are joined so that the checks depend neither on their order nor on how keys are
  // spread over them. Each has to quote the key with the text as the user left it. 夜间结束 must be
  // missing, since "7:5" is a valid time.
  std::string notes;
  for (const std::string& note : file.notes) notes += note + "\n";
  for (const char* key : {"屏保亮度=900", "自定义阈值=0", "自定义热键=F11", "夜间开始=24:00"}) {
    EXPECT_NE(notes.find(key), std::string::npos) << key << " in\n" << notes;
  }
  EXPECT_EQ(notes.find("夜间结束"), std::string::npos) << notes;
}

// The text is tried as hex and then given to the vault; if either step fails, the text itself is
// the password. "ABCD" is valid hex that the vault rejects, so it comes back unchanged. Only
// absent or empty text leads to the fallback.
TEST_F(SettingsStoreTest, PasswordReadingRules) {
  const struct {
    const char* name;
    std::optional<std::string> stored;  // nullopt: key absent
    std::string_view fallback;
    std::string expected;
  } cases[] = {
      {"protected", toHex("<pw>"), "k3vt", "pw"},
      {"plain word written by hand", "hello", "k3vt", "hello"},
      {"hex that does not unprotect", "ABCD", "", "ABCD"},
      {"odd-length hex", "ABC", "", "ABC"},
      {"absent, start-up default", std::nullopt, "k3vt", "k3vt"},
      {"absent, no default", std::nullopt, "", ""},
      {"empty text, start-up default", "", "k3vt", "k3vt"},
  };
  for (const auto& c : cases) {
    file.lines.clear();
    if (c.stored) file.lines.emplace_back("屏保密码", *c.stored);
    EXPECT_EQ(store.readPassword(c.fallback), c.expected) << c.name;
  }
}

TEST_F(SettingsStoreTest, PasswordIsNeverStoredInTheClearNorEmptied) {
  EXPECT_TRUE(store.writePassword("secret"));
  EXPECT_EQ(file.value("屏保密码"), toHex("<secret>"));
  vault.failProtect = true;
  EXPECT_FALSE(store.writePassword("other"));
  EXPECT_EQ(file.value("屏保密码"), toHex("<secret>")) << "the old value stays";
  // Protection has to work again here, or the next refusal would come from the vault and say
  // nothing about the code page.
  vault.failProtect = false;
  EXPECT_FALSE(store.writePassword("密码😀")) << "the file's code page cannot hold it";
  EXPECT_EQ(file.value("屏保密码"), toHex("<secret>"));
}

// The key is left out rather than written unprotected, while the other first-run keys still
// follow. A later load finds it absent and uses the start-up default.
TEST_F(SettingsStoreTest, AFirstRunWhoseProtectionFailsLeavesThePasswordOut) {
  vault.failProtect = true;
  store.loadOrCreate(settings);
  EXPECT_EQ(file.value("屏保密码"), std::nullopt);
  EXPECT_EQ(file.value("是否密码"), "假");
}

// Stored text is read as for the main password, but there is no fallback: absent and empty both
// give nullopt, so an empty entry can never count as a backup password.
TEST_F(SettingsStoreTest, BackupPasswordIsOnlyOneTheUserSet) {
  EXPECT_EQ(store.readBackupPassword(), std::nullopt) << "no built-in backup";
  file.lines = {{"备用密码", ""}};
  EXPECT_EQ(store.readBackupPassword(), std::nullopt);
  file.lines = {{"备用密码", toHex("<other>")}};
  EXPECT_EQ(store.readBackupPassword(), "other");
  file.lines = {{"备用密码", "spare"}};
  EXPECT_EQ(store.readBackupPassword(), "spare") << "written by hand, like 屏保密码";
}

TEST_F(SettingsStoreTest, DisplaySettingsAreReadAsTheLoadWouldLeaveThemWithoutWriting) {
  const struct {
    const char* name;
    bool present;
    std::vector<std::pair<std::string, std::string>> lines;
    int brightness;
    std::string hourMode;
  } cases[] = {
      {"no file", false, {}, 90, "12小时"},
      {"both keys", true, {{"屏保亮度", "150"}, {"小时制", "24小时"}}, 150, "24小时"},
      {"no hour format", true, {{"屏保亮度", "7"}}, 7, "12小时"},
      {"brightness missing", true, {{"小时制", "24小时"}}, 90, "12小时"},
      {"brightness empty", true, {{"屏保亮度", ""}, {"小时制", "24小时"}}, 90, "12小时"},
      {"full-width brightness", true, {{"屏保亮度", "１２"}}, 12, "12小时"},
  };
  for (const auto& c : cases) {
    file = FakeSettingsFile{};
    file.present = c.present;
    file.lines = c.lines;
    // Values that no case expects, so a field the read leaves untouched fails the checks.
    settings.brightness = 1;
    settings.hourMode = "x";
    store.readDisplaySettings(settings);
    EXPECT_EQ(settings.brightness, c.brightness) << c.name;
    EXPECT_EQ(settings.hourMode, c.hourMode) << c.name;
    EXPECT_TRUE(file.writes.empty()) << c.name;
    // Reading must not create the file either.
    EXPECT_EQ(file.present, c.present) << c.name;
  }
}

TEST_F(SettingsStoreTest, DeletedFileIsRecreatedByTheNextWriteAndLoadsDefaults) {
  SettingsStore::applyDefaults(settings);
  store.loadOrCreate(settings);
  file = FakeSettingsFile{};  // deleted while running
  store.writeSetting(keys::kHotkey, "65");
  ASSERT_TRUE(file.present);
  // The write puts back its own key only; the other seven are not restored. Brightness is
  // therefore missing at the next load, which writes 90, while the hotkey 65 survives.
  EXPECT_EQ(file.lines.size(), 1u);
  store.loadOrCreate(settings);  // the next start takes the existing-file path
  EXPECT_EQ(file.value("屏保亮度"), "90");
  EXPECT_EQ(settings.hotkeyVk, 65);
  EXPECT_EQ(settings.customThreshold, 120);
  EXPECT_FALSE(settings.autostart);
}

}  // namespace
}  // namespace tessaly
