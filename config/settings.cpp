/*
 * Turns the text of individual settings into values the program can use, and back again. Nothing
 * here touches a file or keeps state between calls, so the functions can be called in any order.
 * Malformed input is handled in two ways: choices and ranged numbers fall back to a default, while
 * colours, times and hex come back empty so that the caller decides. Numeric settings pass through
 * full-width folding first, so digits typed with a Chinese input method count as plain ones.
 */
#include "config/settings.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace tessaly {

// Only an exact match counts as true; a stray blank around the word already makes it false.
bool parseFlag(std::string_view text) {
  return text == kTrue;
}

std::string_view formatFlag(bool value) {
  return value ? kTrue : kFalse;
}

AppSettings::ExitSensitivity parseExitSensitivity(std::string_view text) {
  if (text == kSensitivityLow) return AppSettings::ExitSensitivity::kLow;
  if (text == kSensitivityHigh) return AppSettings::ExitSensitivity::kHigh;
  return AppSettings::ExitSensitivity::kMedium;
}

std::string_view formatExitSensitivity(AppSettings::ExitSensitivity level) {
  switch (level) {
    case AppSettings::ExitSensitivity::kLow:
      return kSensitivityLow;
    case AppSettings::ExitSensitivity::kHigh:
      return kSensitivityHigh;
    // Medium leaves the switch to share the final return, so a value outside the enumerators still
    // gets a valid text.
    case AppSettings::ExitSensitivity::kMedium:
      break;
  }
  return kSensitivityMedium;
}

AppSettings::ColourScheme parseColourScheme(std::string_view text) {
  using S = AppSettings::ColourScheme;
  if (text == kSchemeLight) return S::kLight;
  if (text == kSchemeRed) return S::kRed;
  if (text == kSchemeCustom) return S::kCustom;
  return S::kClassic;
}

std::string_view formatColourScheme(AppSettings::ColourScheme scheme) {
  switch (scheme) {
    case AppSettings::ColourScheme::kLight:
      return kSchemeLight;
    case AppSettings::ColourScheme::kRed:
      return kSchemeRed;
    case AppSettings::ColourScheme::kCustom:
      return kSchemeCustom;
    case AppSettings::ColourScheme::kClassic:
      break;
  }
  return kSchemeClassic;
}

std::optional<std::uint32_t> parseColour(std::string_view text) {
  // Exactly seven characters leave six hex digits, so fromHex yields three bytes and the result
  // fits in 24 bits.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  const auto bytes = fromHex(text.substr(1));
  if (!bytes) return std::nullopt;
  std::uint32_t rgb = 0;
  // "#1A2B3C" grows as 0x1A, 0x1A2B, 0x1A2B3C. Without the cast, a byte of 0x80 or more could
  // sign-extend and overwrite the higher bits.
  for (const char c : *bytes) rgb = rgb << 8 | static_cast<unsigned char>(c);
  return rgb;
}

std::string formatColour(std::uint32_t rgb) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(7, '#');
  // The shift runs 20, 16, ... 0, highest digit first; bits above the low 24 are dropped. Position
  // 0 keeps the '#' from the fill.
  for (int i = 0; i < 6; ++i) text[1 + i] = kDigits[rgb >> (20 - 4 * i) & 0xF];
  return text;
}

std::vector<std::string> splitMonitorList(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const std::size_t bar = text.find('|');
    const std::string_view part = text.substr(0, bar);
    // Empty parts are skipped, so "a||b|" gives just "a" and "b".
    if (!part.empty()) out.emplace_back(part);
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  return out;
}

std::string joinMonitorList(const std::vector<std::string>& identities) {
  std::string out;
  for (const std::string& id : identities) {
    // An empty identity would vanish on splitting anyway. One containing '|' would come back as
    // two, as nothing is escaped.
    if (id.empty()) continue;
    if (!out.empty()) out.push_back('|');
    out += id;
  }
  return out;
}

std::optional<int> parseTimeOfDay(std::string_view text) {
  const std::size_t colon = text.find(':');
  // One or two digits on each side of the colon: "7:5" passes and becomes 7 * 60 + 5 = 425.
  if (colon == std::string_view::npos || colon < 1 || colon > 2 || text.size() < colon + 2 ||
      text.size() > colon + 3) {
    return std::nullopt;
  }
  int hour = 0;
  int minute = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the first colon is skipped; a second one fails the digit test below.
    if (i == colon) continue;
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    int& part = i < colon ? hour : minute;
    part = part * 10 + (text[i] - '0');
  }
  if (hour > 23 || minute > 59) return std::nullopt;
  return hour * 60 + minute;
}

// Expects 0 to 1439, the range parseTimeOfDay returns; 425 gives "07:05".
std::string formatTimeOfDay(int minutes) {
  const int hour = minutes / 60;
  const int minute = minutes % 60;
  std::string text;
  text.push_back(static_cast<char>('0' + hour / 10));
  text.push_back(static_cast<char>('0' + hour % 10));
  text.push_back(':');
  text.push_back(static_cast<char>('0' + minute / 10));
  text.push_back(static_cast<char>('0' + minute % 10));
  return text;
}

std::string foldFullWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 == 0xE3 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        static_cast<unsigned char>(text[i + 2]) == 0x80) {
      out.push_back(' ');  // U+3000 ideographic space
      i += 3;
      continue;
    }
    if (b0 == 0xEF && i + 2 < text.size()) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      const auto b2 = static_cast<unsigned char>(text[i + 2]);
      // Full-width 5 is EF BC 95, which decodes to 0xFF15 and folds to 0x35, the ASCII '5'.
      const std::uint32_t cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
      // The masks above discard the top bits, so both bytes must be checked as continuation bytes
      // or malformed input could land in the range.
      if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 && cp >= 0xFF01 && cp <= 0xFF5E) {
        out.push_back(static_cast<char>(cp - 0xFF01 + 0x21));
        i += 3;
        continue;
      }
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

// Reads as atoi does: blanks, one sign, then digits up to the first other character. Text without
// digits gives 0.
int parseNumber(std::string_view text) {
  const std::string folded = foldFullWidth(text);
  std::size_t i = 0;
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < folded.size() && isSpace(folded[i])) ++i;
  bool negative = false;
  if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) {
    negative = folded[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
    value = value * 10 + (folded[i] - '0');
    // Capping at each step keeps long digit runs from overflowing. The cap is one above INT_MAX so
    // that "-2147483648" still reaches INT_MIN.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

namespace {
// parseNumber's value, or nothing when the text holds no digit where atoi
// would look for one.
std::optional<int> numberIn(std::string_view text) {
  // These skips must match those in parseNumber, or the two would disagree on where the number
  // starts.
  const std::string folded = foldFullWidth(text);
  std::size_t i = 0;
  while (i < folded.size() && (folded[i] == ' ' || (folded[i] >= '\t' && folded[i] <= '\r'))) ++i;
  if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) ++i;
  if (i >= folded.size() || folded[i] < '0' || folded[i] > '9') return std::nullopt;
  return parseNumber(text);
}
}  // namespace

int thresholdInForce(std::string_view text) {
  const auto n = numberIn(text);
  // "0" is a number and is clamped into range, while empty text or "abc" gives the first-run
  // value.
  return n ? std::clamp(*n, kThresholdMin, kThresholdMax) : kFirstRunThreshold;
}

int brightnessInForce(std::string_view text) {
  const auto n = numberIn(text);
  return n ? std::clamp(*n, kBrightnessMin, kBrightnessMax) : kFirstRunBrightness;
}

int nightBrightnessInForce(std::string_view text) {
  const auto n = numberIn(text);
  return n ? std::clamp(*n, kMinNightBrightness, kMaxNightBrightness) : kFirstRunNightBrightness;
}

int hotkeyInForce(std::string_view text) {
  const auto n = numberIn(text);
  // The keyboard hook reports codes 1..254; the mouse buttons' codes never
  // come from it.
  if (!n || *n < 1 || *n > 254) return kFirstRunHotkey;
  // Code 3 is missing from the list because it is Ctrl+Break, not a mouse button.
  switch (*n) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
      return kFirstRunHotkey;
    default:
      return *n;
  }
}

std::string toHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // A negative char would otherwise index outside kDigits.
    const auto b = static_cast<unsigned char>(c);
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

std::optional<std::string> fromHex(std::string_view text) {
  // An even length also keeps text[i + 1] in bounds below. Empty text is valid and gives an empty
  // string.
  if (text.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]);
    const int lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>((hi << 4) | lo));
  }
  return out;
}

}  // namespace tessaly
