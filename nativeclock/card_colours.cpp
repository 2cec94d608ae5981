/*
 * Picks the six card colours for the settings' scheme and writes them as text for the page.
 */
#include "nativeclock/card_colours.h"

namespace tessaly::flipclock {

CardColours cardColours(const AppSettings& settings) {
  using S = AppSettings::ColourScheme;
  switch (settings.colourScheme) {
    case S::kLight:
      // Rows are picked by position, so the table's order must match these cases.
      return kCardColourTable[1].colours;
    case S::kRed:
      return kCardColourTable[2].colours;
    case S::kCustom: {
      // Drops the bits above 0xRRGGBB.
      const std::uint32_t card = settings.cardColour & 0xFFFFFF;
      const std::uint32_t digits = settings.digitColour & 0xFFFFFF;
      return {card, card, digits, digits, digits, digits};
    }
    case S::kClassic:
      break;
  }
  return kClassicColours;
}

std::string pageColoursText(const CardColours& colours) {
  // Compares the colours themselves, since the scheme is not known here.
  if (colours == kClassicColours) return {};
  std::string text;
  for (const std::uint32_t c : {colours.cardTop, colours.cardBottom, colours.digitsTop,
                                colours.digitsBottom, colours.am, colours.pm}) {
    if (!text.empty()) text.push_back(' ');
    text += formatColour(c);
  }
  return text;
}

}  // namespace tessaly::flipclock
