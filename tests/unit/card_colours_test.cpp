// The colours of each 配色 as the drawn clock paints them, and the page's own
// greys against the same table.
#include <gtest/gtest.h>

#include <string>

#include "clock/page_patch.h"
#include "nativeclock/card_colours.h"
#include "nativeclock/flip_card_raster.h"

namespace tessaly::flipclock {
namespace {

using S = AppSettings::ColourScheme;

std::uint32_t channelsOf(std::uint32_t pixel) {
  return pixel & 0xFFFFFF;
}

int channelDistance(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    worst = std::max(worst, d < 0 ? -d : d);
  }
  return worst;
}

TEST(CardColours, EachSchemeAndCustom) {
  AppSettings settings;
  const struct {
    S scheme;
    CardColours colours;
  } cases[] = {
      {S::kClassic, kCardColourTable[0].colours},
      {S::kLight, kCardColourTable[1].colours},
      {S::kRed, kCardColourTable[2].colours},
      {S::kCustom, {0x102030, 0x102030, 0xF0E0D0, 0xF0E0D0, 0xF0E0D0, 0xF0E0D0}},
  };
  for (const auto& c : cases) {
    settings.colourScheme = c.scheme;
    settings.cardColour = 0x102030;
    settings.digitColour = 0xF0E0D0;
    EXPECT_EQ(cardColours(settings), c.colours) << formatColourScheme(c.scheme);
  }
  EXPECT_EQ(kCardColourTable[0].scheme, kSchemeClassic);
  EXPECT_EQ(kCardColourTable[1].scheme, kSchemeLight);
  EXPECT_EQ(kCardColourTable[2].scheme, kSchemeRed);
  // 经典 is the page's own drawing: nothing written into it.
  EXPECT_EQ(pageColoursText(kClassicColours), "");
  EXPECT_EQ(pageColoursText(kCardColourTable[2].colours),
            "#120E0E #0A0707 #8C1C14 #821A12 #7E1A12 #7A1810");
}

// The page draws its own greys while the program writes nothing: they must be
// the 经典 row, in its order.
TEST(CardColours, ThePagesOwnGreysAreTheClassicRow) {
  std::string greys = "const GREYS = [";
  const CardColours& c = kClassicColours;
  for (const std::uint32_t colour :
       {c.cardTop, c.cardBottom, c.digitsTop, c.digitsBottom, c.am, c.pm}) {
    std::string hex = formatColour(colour);
    for (char& ch : hex) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    greys += (greys.back() == '[' ? "\"" : ", \"") + hex + "\"";
  }
  greys += "];";
  EXPECT_NE(std::string(kClockPage).find(greys), std::string::npos) << greys;
}

// The drawn card in each row's colours: the card's fill at its top and bottom
// rows, and the number's where it covers the card, at a brightness of 1.
TEST(CardColours, TheDrawnCardPaintsTheTable) {
  constexpr int kSize = 200;
  for (const auto& row : kCardColourTable) {
    const CardColours& colours = row.colours;
    CardGlyphs glyphs;
    glyphs.size = kSize;
    glyphs.number.assign(std::size_t(kSize) * kSize, 0);
    const Image card = paintFace(glyphs, 1.0, colours);
    // Columns in the middle, away from the rounded corners; the first and last
    // rows are half a row into the gradient.
    const std::uint32_t top = channelsOf(card.pixels[std::size_t(0) * kSize + kSize / 2]);
    const std::uint32_t bottom =
        channelsOf(card.pixels[std::size_t(kSize - 1) * kSize + kSize / 2]);
    EXPECT_LE(channelDistance(top, colours.cardTop), 1) << row.scheme;
    EXPECT_LE(channelDistance(bottom, colours.cardBottom), 1) << row.scheme;

    glyphs.number.assign(std::size_t(kSize) * kSize, 255);
    const Image number = paintFace(glyphs, 1.0, colours);
    EXPECT_LE(channelDistance(channelsOf(number.pixels[kSize / 2]), colours.digitsTop), 1)
        << row.scheme;
    EXPECT_LE(channelDistance(channelsOf(number.pixels[std::size_t(kSize - 1) * kSize + kSize / 2]),
                              colours.digitsBottom),
              1)
        << row.scheme;
    // The black gap across the middle stays black in every scheme.
    EXPECT_EQ(channelsOf(number.pixels[std::size_t(kSize / 2) * kSize + kSize / 2]), 0u)
        << row.scheme;
  }
}

}  // namespace
}  // namespace tessaly::flipclock
