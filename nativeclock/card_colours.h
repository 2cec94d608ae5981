// The cards' colours for each 配色, drawn alike by the clock page and by the
// program's own clock. The page's greys are the 经典 row; the program writes a
// row other than that into the page, so the table below is the one place the
// colours are kept (the page tests read it from this file).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace tessaly::flipclock {

// 0xRRGGBB each: the card's fill from its top to its bottom, the number's from
// its top to its bottom, and the AM and PM labels.
struct CardColours {
  std::uint32_t cardTop;
  std::uint32_t cardBottom;
  std::uint32_t digitsTop;
  std::uint32_t digitsBottom;
  std::uint32_t am;
  std::uint32_t pm;
  bool operator==(const CardColours&) const = default;
};

struct NamedCardColours {
  std::string_view scheme;
  CardColours colours;
};

// clang-format off
inline constexpr std::array<NamedCardColours, 3> kCardColourTable{{
    // 配色     card top  card bottom  digits top  digits bottom  AM        PM
    {"经典", {0x161616, 0x0C0C0C,    0xBCBCBC,   0xB8B8B8,      0xBBBBBB, 0xB9B9B9}},
    {"浅色", {0xE6E6E6, 0xD2D2D2,    0x1E1E1E,   0x181818,      0x2A2A2A, 0x282828}},
    {"红色", {0x120E0E, 0x0A0707,    0x8C1C14,   0x821A12,      0x7E1A12, 0x7A1810}},
}};
// clang-format on

inline constexpr CardColours kClassicColours = kCardColourTable[0].colours;

// The colours of the settings' 配色: 自定义 fills the card evenly with
// 卡片颜色 and draws the number and the labels in 数字颜色.
CardColours cardColours(const AppSettings& settings);

// The colours as the page reads them: the six in the order above, "#RRGGBB"
// each, separated by spaces; empty for 经典, which the page draws by itself.
std::string pageColoursText(const CardColours& colours);

}  // namespace tessaly::flipclock
