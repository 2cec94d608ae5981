// The user's settings: the in-memory record, the keys of config.ini and the
// rules by which their texts are read. Portable; the file itself is reached
// through SettingsFile (settings_store.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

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
}  // namespace keys

inline constexpr std::string_view kTrue = "真";
inline constexpr std::string_view kFalse = "假";
inline constexpr std::string_view kHour12 = "12小时";
inline constexpr std::string_view kHour24 = "24小时";
inline constexpr std::string_view kDefaultPassword = "k3vt";

// Values longer than this many bytes are cut when read, as the profile functions
// do with a buffer of 10240 bytes.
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
inline constexpr int kFirstRunThreshold = 120;
inline constexpr int kBrightnessMin = 1;
inline constexpr int kBrightnessMax = 150;
inline constexpr int kFirstRunBrightness = 90;
inline constexpr int kFirstRunHotkey = 122;  // F11
int thresholdInForce(std::string_view text);
int brightnessInForce(std::string_view text);
// A key the capture can produce (a keyboard virtual-key code), else F11.
int hotkeyInForce(std::string_view text);

// Folds full-width forms (U+FF01..U+FF5E, U+3000) of a UTF-8 text to ASCII.
std::string foldFullWidth(std::string_view text);

// Upper-case hexadecimal of bytes, and back. fromHex fails on an odd length or
// a character that is not a hexadecimal digit (either case).
std::string toHex(std::string_view bytes);
std::optional<std::string> fromHex(std::string_view text);

}  // namespace tessaly
