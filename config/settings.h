// The user's settings: the in-memory record, the keys of config.ini and the
// rules by which their texts are read. Portable; the file itself is reached
// through SettingsFile (settings_store.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// All texts are UTF-8 inside the program; config.ini holds them as code page 936.
struct AppSettings {
  int brightness = 90;
  std::string hourMode = "12小时";
  bool autostart = false;
  bool passwordEnabled = false;
  std::string password = "k3vt";
  bool customThresholdEnabled = false;
  int customThreshold = 0;  // stays 0 until first read from the file
  int hotkeyVk = 122;       // F11
  // Inactivity does not bring the clock up over another program's full-screen
  // film, slide show or game. On unless the file says otherwise.
  bool fullScreenDoNotDisturb = true;
  // The clock wanders a few pixels along a slow path against burn-in on OLED
  // screens. Off unless the file says otherwise.
  bool burnInDrift = false;
  // The view's extras, each absent from the first run's file and, while
  // absent, as the clock always was: no date line, no night dimming, the clock
  // on every monitor, the idle entry on battery as on the mains.
  bool dateLine = false;
  bool nightDim = false;
  int nightStart = 22 * 60;  // minutes after midnight, local time
  int nightEnd = 7 * 60;
  int nightBrightness = 30;  // 10..100, in place of 屏保亮度 at night
  bool otherMonitorsBlack = false;
  bool holdOnBattery = false;
  // How much mouse motion takes the clock down (退出灵敏度); absent means 中,
  // the rule as it always was.
  enum class ExitSensitivity { kLow, kMedium, kHigh };
  ExitSensitivity exitSensitivity = ExitSensitivity::kMedium;
  // 前导零: the twelve-hour hour with two digits ("09"). Absent means off.
  bool leadingZero = false;
  // 配色 (absent means 经典, the clock's own greys); 自定义 draws 卡片颜色 and
  // 数字颜色, 0xRRGGBB, which are the classic card and digit greys while absent.
  enum class ColourScheme { kClassic, kLight, kRed, kCustom };
  ColourScheme colourScheme = ColourScheme::kClassic;
  std::uint32_t cardColour = 0x161616;
  std::uint32_t digitColour = 0xBCBCBC;
  // Monitors by identity (display/monitor_roles.h): the one with the main
  // clock (主时钟显示器; empty, the primary), and those given 时钟 or 黑屏 of
  // their own (时钟显示器, 黑屏显示器); any other follows 其他显示器.
  std::string mainMonitor;
  std::vector<std::string> clockMonitors;
  std::vector<std::string> blackMonitors;
};

namespace keys {
inline constexpr std::string_view kSection = "MAIN";
inline constexpr std::string_view kAutostart = "是否自启";
inline constexpr std::string_view kPasswordEnabled = "是否密码";
inline constexpr std::string_view kPassword = "屏保密码";
inline constexpr std::string_view kCustomThresholdEnabled = "是否自定义阈值";
inline constexpr std::string_view kCustomThreshold = "自定义阈值";
inline constexpr std::string_view kHotkey = "自定义热键";
inline constexpr std::string_view kBrightness = "屏保亮度";
inline constexpr std::string_view kHourMode = "小时制";
// Not among the keys of the first run: written only when the user changes it,
// and read as on while absent.
inline constexpr std::string_view kFullScreenDoNotDisturb = "全屏免打扰";
// The backup password that the prompt accepts besides 屏保密码.
inline constexpr std::string_view kBackupPassword = "备用密码";
// Not among the keys of the first run either: written only when the user
// changes it, and read as off while absent.
inline constexpr std::string_view kBurnInDrift = "防烧屏";
// The 显示 tab's keys, absent from the first run's file like the two above.
inline constexpr std::string_view kDateLine = "显示日期";
inline constexpr std::string_view kNightDim = "夜间调暗";
inline constexpr std::string_view kNightStart = "夜间开始";
inline constexpr std::string_view kNightEnd = "夜间结束";
inline constexpr std::string_view kNightBrightness = "夜间亮度";
inline constexpr std::string_view kOtherMonitors = "其他显示器";
inline constexpr std::string_view kHoldOnBattery = "电池时不启动";
// Absent from the first run's file as well; written only when changed.
inline constexpr std::string_view kExitSensitivity = "退出灵敏度";
inline constexpr std::string_view kLeadingZero = "前导零";
inline constexpr std::string_view kColourScheme = "配色";
inline constexpr std::string_view kCardColour = "卡片颜色";
inline constexpr std::string_view kDigitColour = "数字颜色";
// Monitor identities, several separated by '|'.
inline constexpr std::string_view kMainMonitor = "主时钟显示器";
inline constexpr std::string_view kClockMonitors = "时钟显示器";
inline constexpr std::string_view kBlackMonitors = "黑屏显示器";
}  // namespace keys

inline constexpr std::string_view kTrue = "真";
inline constexpr std::string_view kFalse = "假";
inline constexpr std::string_view kHour12 = "12小时";
inline constexpr std::string_view kHour24 = "24小时";
inline constexpr std::string_view kDefaultPassword = "k3vt";
// The longest password, in UTF-16 units as an edit box counts them (two for a
// character beyond the basic plane). The settings window refuses a longer one
// and the prompt takes no more, so what is stored can always be typed.
inline constexpr std::size_t kPasswordMaxLength = 64;
inline constexpr std::string_view kOtherMonitorsClock = "时钟";
inline constexpr std::string_view kOtherMonitorsBlack = "黑屏";
inline constexpr std::string_view kSensitivityLow = "低";
inline constexpr std::string_view kSensitivityMedium = "中";
inline constexpr std::string_view kSensitivityHigh = "高";
inline constexpr std::string_view kSchemeClassic = "经典";
inline constexpr std::string_view kSchemeLight = "浅色";
inline constexpr std::string_view kSchemeRed = "红色";
inline constexpr std::string_view kSchemeCustom = "自定义";
inline constexpr int kMinNightBrightness = 10;
inline constexpr int kMaxNightBrightness = 100;

// Values longer than this many bytes are cut when read, as Windows' own profile
// functions do with a buffer of 10240 bytes.
inline constexpr std::size_t kMaxValueBytes = 10239;

// True exactly when the text is "真".
bool parseFlag(std::string_view text);
std::string_view formatFlag(bool value);

// Full-width characters fold to ASCII first; then the leading decimal integer is
// taken as atoi takes it (leading white space, optional sign, digits). No number
// gives 0; values beyond the 32-bit range saturate.
int parseNumber(std::string_view text);

// The values in force for the numeric keys, as the program and the settings
// window both use them: a text with a number is brought into the key's range,
// a text without one (empty, words) gives the first-run value. The file keeps
// what it says until a control changes it.
inline constexpr int kThresholdMin = 1;
inline constexpr int kThresholdMax = 600;
// The idle time without 自定义阈值, in seconds, and the custom one's first value.
inline constexpr int kIdleSeconds = 120;
inline constexpr int kFirstRunThreshold = kIdleSeconds;
inline constexpr int kBrightnessMin = 1;
inline constexpr int kBrightnessMax = 150;
inline constexpr int kFirstRunBrightness = 90;
inline constexpr int kFirstRunHotkey = 122;  // F11
int thresholdInForce(std::string_view text);
int brightnessInForce(std::string_view text);
// A key the capture can produce (a keyboard virtual-key code), else F11.
int hotkeyInForce(std::string_view text);
// 10..100; a text without a number gives 30.
inline constexpr int kFirstRunNightBrightness = 30;
int nightBrightnessInForce(std::string_view text);
// A time of day written H:M (00:00 to 23:59, one or two digits for the hour
// and for the minutes: 7:5 is 07:05), as minutes after midnight; nothing for
// any other text.
std::optional<int> parseTimeOfDay(std::string_view text);
// Minutes after midnight as HH:MM.
std::string formatTimeOfDay(int minutes);

// 退出灵敏度's text: "低" and "高" as written, anything else (absent, empty,
// words) 中.
AppSettings::ExitSensitivity parseExitSensitivity(std::string_view text);
std::string_view formatExitSensitivity(AppSettings::ExitSensitivity level);

// 配色's text: each of the four names as written, anything else 经典.
AppSettings::ColourScheme parseColourScheme(std::string_view text);
std::string_view formatColourScheme(AppSettings::ColourScheme scheme);
// A colour written #RRGGBB (either case), as 0xRRGGBB; nothing for any other
// text.
std::optional<std::uint32_t> parseColour(std::string_view text);
// 0xRRGGBB as #RRGGBB, upper case.
std::string formatColour(std::uint32_t rgb);

// A list of monitor identities as 时钟显示器 and 黑屏显示器 hold it, separated
// by '|'; empty entries are dropped.
std::vector<std::string> splitMonitorList(std::string_view text);
std::string joinMonitorList(const std::vector<std::string>& identities);

// Folds full-width forms (U+FF01..U+FF5E, U+3000) of a UTF-8 text to ASCII.
std::string foldFullWidth(std::string_view text);

// Upper-case hexadecimal of bytes, and back. fromHex fails on an odd length or
// a character that is not a hexadecimal digit (either case).
std::string toHex(std::string_view bytes);
std::optional<std::string> fromHex(std::string_view text);

}  // namespace tessaly
