// The start-up load of config.ini on any section content: whatever the file
// holds, the load reads each key by its rule and writes only the repair of a
// missing brightness.
#include "config/settings.h"
#include "config/settings_store.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/unit/fake_settings_file.h"

namespace {

using namespace tessaly;

// The input is the MAIN section: lines of key=value. A line's first byte picks
// one of the known keys or, above their count, names its own key.
constexpr std::string_view kKeys[] = {keys::kAutostart,       keys::kPasswordEnabled,
                                      keys::kPassword,        keys::kCustomThresholdEnabled,
                                      keys::kCustomThreshold, keys::kHotkey,
                                      keys::kBrightness,      keys::kHourMode};

}  // namespace

// Runs the load on an in-memory file and then judges each setting by a second reading of the same
// key through the rule for its kind. The file is filled before the store sees it, and the load
// gets settings that already hold the defaults.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  testing::FakeSettingsFile file;
  file.present = true;
  while (true) {
    std::string_view line = in.until('\n');
    // An empty line ends the section. That covers the end of the input as well as a blank line in
    // the middle, after which the remaining bytes are not used.
    if (line.empty()) break;
    // A byte of 6 followed by "75" sets the brightness to "75", since kBrightness has index 6. A
    // byte of 8 or more is dropped, and the rest of the line gives both key and value.
    const auto pick = static_cast<unsigned char>(line.front());
    line.remove_prefix(1);
    if (pick < std::size(kKeys)) {
      file.write(kKeys[pick], line);
    } else {
      // With no "=", find gives npos, so the first substr takes the whole line as the key and the
      // value is empty.
      const std::size_t eq = line.find('=');
      file.write(line.substr(0, eq), eq == std::string_view::npos ? "" : line.substr(eq + 1));
    }
  }
  // Forgets the writes made while filling, so that the checks below compare only what the load
  // itself wrote.
  file.writes.clear();
  const auto read = [&](std::string_view key, std::string_view fallback) {
    return file.read(key, fallback);
  };
  // Asked before the load, because the repair puts a brightness into this same file and the
  // question would then get another answer.
  const bool brightnessMissing = read(keys::kBrightness, "").empty();

  testing::FakeVault vault;
  SettingsStore store(file, vault);
  AppSettings settings;
  SettingsStore::applyDefaults(settings);
  store.loadOrCreate(settings);

  if (brightnessMissing) {
    fuzz::check(file.writes == std::vector<std::string>{"屏保亮度=90", "小时制=12小时"},
                "a missing brightness is repaired with the hour format");
  } else {
    fuzz::check(file.writes.empty(), "a file with a brightness is only read");
  }
  fuzz::check(settings.autostart == (read(keys::kAutostart, "") == "真"), "autostart flag");
  fuzz::check(settings.passwordEnabled == (read(keys::kPasswordEnabled, "") == "真"),
              "password flag");
  fuzz::check(settings.customThresholdEnabled == (read(keys::kCustomThresholdEnabled, "") == "真"),
              "threshold flag");
  // After a repair the file holds "90", so the missing case and the written case go through the
  // same comparison.
  fuzz::check(settings.brightness == brightnessInForce(read(keys::kBrightness, "90")),
              "brightness");
  fuzz::check(settings.customThreshold == thresholdInForce(read(keys::kCustomThreshold, "120")),
              "threshold");
  fuzz::check(settings.hotkeyVk == hotkeyInForce(read(keys::kHotkey, "122")), "hotkey");
  fuzz::check(settings.brightness >= kBrightnessMin && settings.brightness <= kBrightnessMax &&
                  settings.customThreshold >= kThresholdMin &&
                  settings.customThreshold <= kThresholdMax,
              "values in force are in range");
  fuzz::check(settings.hourMode == read(keys::kHourMode, "12小时"), "hour text kept as it is");
  // An empty stored password must leave the default one in force. Other text is decoded by the
  // same store, and so with the same vault, that the load used.
  const std::string stored = read(keys::kPassword, "");
  fuzz::check(settings.password == (stored.empty() ? "k3vt" : store.unprotectPassword(stored)),
              "password");
  fuzz::check(settings.password.size() <= kMaxValueBytes, "values are cut to the buffer");
  return 0;
}
