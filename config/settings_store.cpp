/*
 * Turns the texts of config.ini into an AppSettings record and writes single keys back, with
 * passwords passing through the vault and hex on the way. Numbers and times read from file_ go
 * through a parser that yields the value in force, so a bad text is noted in the log and replaced
 * in memory while the file keeps it. The start-up load and the display-only load share these
 * helpers, which keeps them in agreement; of the two, just the start-up load writes.
 */
#include "config/settings_store.h"

#include <algorithm>

namespace tessaly {

std::string SettingsStore::readSetting(std::string_view key, std::string_view fallback) {
  return file_.read(key, fallback);
}

bool SettingsStore::writeSetting(std::string_view key, std::string_view value) {
  return write(key, value);
}

bool SettingsStore::write(std::string_view key, std::string_view value) {
  if (file_.write(key, value)) return true;
  ++refusedWrites_;
  return false;
}

// Hex turns the blob's arbitrary bytes into plain ASCII, which code page 936 holds unchanged. An
// empty result means failure, and writePassword relies on that.
std::string SettingsStore::protectPassword(std::string_view plain) {
  const auto blob = vault_.protect(plain);
  return blob ? toHex(*blob) : std::string();
}

std::string SettingsStore::unprotectPassword(std::string_view stored) {
  if (stored.empty()) return {};
  // Being valid hex does not prove a text is a blob: a hand-written "1234" decodes to two bytes,
  // and when the vault refuses them the text itself is the password. "abc" has an odd length and
  // drops out at fromHex already.
  if (const auto blob = fromHex(stored)) {
    if (auto plain = vault_.unprotect(*blob)) return std::move(*plain);
  }
  return std::string(stored);
}

std::optional<std::string> SettingsStore::storedPasswordForGate(std::string_view stored) {
  // recognises decides before unprotect is tried, so a blob from elsewhere gives nothing here.
  // Falling through to unprotectPassword would return its hex, and the text visible in the file
  // would then pass as the password.
  if (const auto blob = fromHex(stored); blob && vault_.recognises(*blob)) {
    return vault_.unprotect(*blob);
  }
  return unprotectPassword(stored);
}

std::string SettingsStore::readPassword(std::string_view fallback) {
  const std::string stored = file_.read(keys::kPassword, "");
  if (stored.empty()) return std::string(fallback);
  return unprotectPassword(stored);
}

bool SettingsStore::writePassword(std::string_view plain) {
  if (!file_.holdsExactly(plain)) return false;
  const std::string stored = protectPassword(plain);
  // An empty text must not reach the file: readPassword would take the key as absent and answer
  // with its fallback. Both checks come before write, so a refusal leaves the former password in
  // place.
  if (stored.empty()) return false;
  return write(keys::kPassword, stored);
}

std::optional<std::string> SettingsStore::readBackupPassword() {
  const std::string stored = file_.read(keys::kBackupPassword, "");
  if (stored.empty()) return std::nullopt;
  return unprotectPassword(stored);
}

void SettingsStore::applyDefaults(AppSettings& settings) {
  const int threshold = settings.customThreshold;  // not a default: kept as it is
  settings = AppSettings{};
  settings.customThreshold = threshold;
}

void SettingsStore::loadOrCreate(AppSettings& settings) {
  // This test has to come first: an unreadable file reads as if every key were absent, so the
  // brightness repair further down would try to write defaults over settings that are merely out
  // of reach.
  if (file_.exists() && file_.unreadable()) {
    applyDefaults(settings);
    // applyDefaults keeps the threshold it finds, which is 0 before the first read, so the
    // first-run value is set separately.
    settings.customThreshold = kFirstRunThreshold;
    settings.passwordEnabled = true;
    return;
  }
  // Returns without filling `settings`: a fresh record already holds the values written here,
  // apart from customThreshold, which stays 0 while the file says 120.
  if (!file_.exists()) {
    file_.createEmpty();
    file_.write(keys::kAutostart, kFalse);
    file_.write(keys::kPasswordEnabled, kFalse);
    writePassword(kDefaultPassword);  // left out when it cannot be protected
    file_.write(keys::kCustomThresholdEnabled, kFalse);
    file_.write(keys::kCustomThreshold, std::to_string(kFirstRunThreshold));
    file_.write(keys::kHotkey, std::to_string(kFirstRunHotkey));
    file_.write(keys::kBrightness, std::to_string(kFirstRunBrightness));
    file_.write(keys::kHourMode, kHour12);
    return;
  }
  // The two keys are restored as a pair: an empty 屏保亮度 also sets 小时制 back to 12小时, even if it said
  // 24小时. This runs before the reads below so that they see the restored texts.
  if (file_.read(keys::kBrightness, "").empty()) {
    file_.write(keys::kBrightness, std::to_string(kFirstRunBrightness));
    file_.write(keys::kHourMode, kHour12);
  }
  settings.autostart = parseFlag(file_.read(keys::kAutostart, ""));
  settings.passwordEnabled = parseFlag(file_.read(keys::kPasswordEnabled, ""));
  settings.customThresholdEnabled = parseFlag(file_.read(keys::kCustomThresholdEnabled, ""));
  settings.password = readPassword(kDefaultPassword);
  settings.customThreshold = numberInForce(keys::kCustomThreshold, thresholdInForce);
  settings.hotkeyVk = numberInForce(keys::kHotkey, hotkeyInForce);
  settings.brightness = numberInForce(keys::kBrightness, brightnessInForce);
  settings.hourMode = file_.read(keys::kHourMode, kHour12);
  settings.fullScreenDoNotDisturb = parseFlag(file_.read(keys::kFullScreenDoNotDisturb, kTrue));
  settings.burnInDrift = parseFlag(file_.read(keys::kBurnInDrift, kFalse));
  readViewExtras(settings);
}

void SettingsStore::readDisplaySettings(AppSettings& settings) {
  const AppSettings defaults;
  settings.brightness = defaults.brightness;
  settings.hourMode = defaults.hourMode;
  settings.burnInDrift = file_.exists() && parseFlag(file_.read(keys::kBurnInDrift, kFalse));
  readViewExtras(settings);  // without a file: the defaults
  // The same test as the load's repair, answered in memory: returning here leaves the 90 and 12小时
  // set above, whatever 小时制 says.
  if (!file_.exists() || file_.read(keys::kBrightness, "").empty()) return;
  settings.brightness = numberInForce(keys::kBrightness, brightnessInForce);
  settings.hourMode = file_.read(keys::kHourMode, kHour12);
}

namespace {
// A value as the log quotes it: its beginning, cut between two characters.
std::string quoted(std::string_view text) {
  std::size_t cut = std::min<std::size_t>(text.size(), 40);
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut steps back to a character's
  // first byte. With fourteen three-byte characters (42 bytes) the cut at 40 falls inside the last
  // one and moves to 39, keeping thirteen.
  while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return std::string(text.substr(0, cut));
}
}  // namespace

int SettingsStore::numberInForce(std::string_view key, int (*inForce)(std::string_view)) {
  const std::string text = file_.read(key, "");
  const int value = inForce(text);
  // One comparison catches both kinds of bad text: brightness "200" parses to 200 but 150 is in
  // force, and "abc" parses to 0 but 90 is in force. An absent key is normal and is not noted.
  if (!text.empty() && parseNumber(text) != value) {
    file_.note("config.ini: " + std::string(key) + "=" + quoted(text) +
               " is out of range or not a number; " + std::to_string(value) + " is used");
  }
  return value;
}

int SettingsStore::timeInForce(std::string_view key, int fallback) {
  const std::string text = file_.read(key, "");
  // An optional, because 0 is a valid time: "0:00" gives 0 and must not be mistaken for a failed
  // parse.
  const std::optional<int> minutes = parseTimeOfDay(text);
  if (!text.empty() && !minutes) {
    file_.note("config.ini: " + std::string(key) + "=" + quoted(text) +
               " is not a time from 0:00 to 23:59; " + formatTimeOfDay(fallback) + " is used");
  }
  return minutes.value_or(fallback);
}

void SettingsStore::readViewExtras(AppSettings& settings) {
  const AppSettings defaults;
  settings.dateLine = parseFlag(file_.read(keys::kDateLine, kFalse));
  settings.nightDim = parseFlag(file_.read(keys::kNightDim, kFalse));
  settings.nightStart = timeInForce(keys::kNightStart, defaults.nightStart);
  settings.nightEnd = timeInForce(keys::kNightEnd, defaults.nightEnd);
  settings.nightBrightness = numberInForce(keys::kNightBrightness, nightBrightnessInForce);
  settings.otherMonitorsBlack =
      file_.read(keys::kOtherMonitors, kOtherMonitorsClock) == kOtherMonitorsBlack;
  settings.holdOnBattery = parseFlag(file_.read(keys::kHoldOnBattery, kFalse));
  settings.exitSensitivity = parseExitSensitivity(file_.read(keys::kExitSensitivity, ""));
  settings.leadingZero = parseFlag(file_.read(keys::kLeadingZero, kFalse));
  settings.colourScheme = parseColourScheme(file_.read(keys::kColourScheme, ""));
  // Each colour falls back on its own and without a note: "#FFF" gives the classic card grey and
  // leaves 数字颜色 as read.
  settings.cardColour =
      parseColour(file_.read(keys::kCardColour, "")).value_or(defaults.cardColour);
  settings.digitColour =
      parseColour(file_.read(keys::kDigitColour, "")).value_or(defaults.digitColour);
  settings.mainMonitor = file_.read(keys::kMainMonitor, "");
  settings.clockMonitors = splitMonitorList(file_.read(keys::kClockMonitors, ""));
  settings.blackMonitors = splitMonitorList(file_.read(keys::kBlackMonitors, ""));
}

}  // namespace tessaly
