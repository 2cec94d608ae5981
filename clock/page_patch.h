// The clock page carries the hour format, the brightness, the drift against
// burn-in, the date line and the night dimming in snippets of its script; the
// program rewrites them as plain bytes.
#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"

namespace tessaly {

extern const std::string_view kClockPage;  // the built-in page, byte for byte

inline constexpr std::string_view kAmpmOn = "ampm: 0 === e.hourFormat,";
inline constexpr std::string_view kAmpmOff = "ampm: 1 === e.hourFormat,";
inline constexpr std::string_view kBrightnessHead = "filter: \"brightness(\" + (";
inline constexpr std::string_view kBrightnessTail = ") / 100 + \")\"";
inline constexpr std::string_view kDriftOn = "burnInDrift: true,";
inline constexpr std::string_view kDriftOff = "burnInDrift: false,";
inline constexpr std::string_view kDateLineOn = "dateLine: true,";
inline constexpr std::string_view kDateLineOff = "dateLine: false,";
// The night window, written between the quotes as "start end brightness"
// (minutes after midnight, and the night's brightness setting); empty while
// night dimming is off.
inline constexpr std::string_view kNightHead = "nightDim: \"";
// 前导零, and the cards' colours written between the quotes as six #RRGGBB
// (flipclock::pageColoursText; empty for 经典, which the page draws itself).
inline constexpr std::string_view kLeadingZeroOn = "leadingZero: true,";
inline constexpr std::string_view kLeadingZeroOff = "leadingZero: false,";
inline constexpr std::string_view kColoursHead = "colours: \"";

// Replaces the first occurrence of `from` (ASCII letters compared without
// regard to case) by `to`; true when one was found.
bool replaceFirstIgnoringCase(std::string& text, std::string_view from, std::string_view to);

// The page with the hour snippet set for `hourMode` ("12小时" keeps the AM/PM
// label), the brightness expression replaced by brightness + 30 and the drift
// snippet set for `burnInDrift`.
std::string patchPage(std::string page, std::string_view hourMode, int brightness,
                      bool burnInDrift = false);

// As above with the hour format, brightness and drift of `settings`, plus its
// date line, night dimming, leading zero and colours.
std::string patchPage(std::string page, const AppSettings& settings);

// The text written between the night snippet's quotes for `settings`.
std::string nightText(const AppSettings& settings);

// True when two pages differ at most in what patchPage itself changes.
bool samePageApartFromPatch(std::string_view a, std::string_view b);

}  // namespace tessaly
