/*
 * Runs patchPage over small pages that hold the snippets it rewrites, and checks that settings
 * land in the text and the rest stays. The pages build on each other: the view page adds the date
 * line and night window to the base page, and the face page adds the leading zero and colours.
 * Patching must give the same bytes when repeated or undone and redone, since an already patched
 * page may be patched again. samePageApartFromPatch is then checked to see differences outside
 * those snippets only.
 */
#include <gtest/gtest.h>

#include "clock/page_patch.h"

namespace tessaly {
namespace {

// The brightness expression has parentheses of its own, so finding its end needs the whole tail,
// not the first closing parenthesis.
const std::string kPage =
    "<script>h({ampm: 0 === e.hourFormat, bg: e.showBg});\r\n"
    "s({filter: \"brightness(\" + (e.brightness+60) / 100 + \")\"});\r\n"
    "d({burnInDrift: false, at: null});</script>\r\n";

// Returns what stands between the brightness head and the first tail after it. Both must be in the
// page, as nothing here handles a failed find.
std::string between(const std::string& page) {
  const auto from = page.find(kBrightnessHead) + kBrightnessHead.size();
  return page.substr(from, page.find(kBrightnessTail, from) - from);
}

// The number written is the brightness plus 30 with no limit at either end: 90 gives 120, 150
// gives 180 and -50 gives -20. Only the exact text "12小时" turns the 12-hour form on; with a space
// after it, or empty, the page gets the 24-hour form.
TEST(PatchPage, HourFormatBrightnessAndDriftFromTheSettings) {
  const struct {
    std::string_view hourMode;
    int brightness;
    bool drift;
    std::string_view ampm;
    std::string number;
  } cases[] = {
      {"12小时", 90, false, kAmpmOn, "120"}, {"24小时", 90, true, kAmpmOff, "120"},
      {"", 0, false, kAmpmOff, "30"},        {"12小时 ", 100, true, kAmpmOff, "130"},
      {"12小时", 150, true, kAmpmOn, "180"}, {"12小时", -50, false, kAmpmOn, "-20"},
  };
  for (const auto& c : cases) {
    const std::string out = patchPage(kPage, c.hourMode, c.brightness, c.drift);
    EXPECT_NE(out.find(c.ampm), std::string::npos) << c.hourMode;
    EXPECT_EQ(between(out), c.number) << c.brightness;
    EXPECT_NE(out.find(c.drift ? kDriftOn : kDriftOff), std::string::npos) << c.drift;
    EXPECT_EQ(out.find(c.drift ? kDriftOff : kDriftOn), std::string::npos) << c.drift;
    // Patching is idempotent and reversible.
    EXPECT_EQ(patchPage(out, c.hourMode, c.brightness, c.drift), out);
    // Goes through other values and back. Anything the first patch lost or left behind would show
    // as a difference here.
    EXPECT_EQ(patchPage(patchPage(out, "24小时", 7, !c.drift), c.hourMode, c.brightness, c.drift),
              out);
  }
}

TEST(PatchPage, APageWithoutTheDriftSnippetIsPatchedAsBefore) {
  const std::string older =
      "h({ampm: 0 === e.hourFormat,}); s({filter: \"brightness(\" + (e.b) / 100 + \")\"});";
  EXPECT_EQ(patchPage(older, "24小时", 10, true),
            "h({ampm: 1 === e.hourFormat,}); s({filter: \"brightness(\" + (40) / 100 + \")\"});");
}

TEST(PatchPage, SnippetsAreFoundWithoutRegardToCaseWhereAllowed) {
  // The hour snippet and the filling of a cleared brightness ignore case...
  const std::string out = patchPage(
      "x AMPM: 1 === E.HOURFORMAT, y FILTER: \"BRIGHTNESS(\" + () / 100 + \")\"", "12小时", 90);
  // Matched in any case, but written back in the one spelling patchPage uses. The empty
  // parentheses need no clearing, so the number can be filled in directly.
  EXPECT_EQ(out, "x ampm: 0 === e.hourFormat, y filter: \"brightness(\" + (120) / 100 + \")\"");
  // ...but clearing looks for the head with case, so an upper-case expression stays.
  const std::string upper = "FILTER: \"BRIGHTNESS(\" + (e.b) / 100 + \")\"";
  EXPECT_EQ(patchPage(upper, "12小时", 90), upper);
}

TEST(PatchPage, MissingHeadOrTailKeepsTheExpressionButPatchesTheHour) {
  // The first page has a head without a tail, the second a tail without a head. Either way the
  // expression has no certain bounds and stays.
  for (const std::string& page :
       {std::string("ampm: 0 === e.hourFormat, filter: \"brightness(\" + (x)"),
        std::string("ampm: 0 === e.hourFormat, (x) / 100 + \")\"")}) {
    const std::string out = patchPage(page, "24小时", 90);
    EXPECT_NE(out.find(kAmpmOff), std::string::npos);
    EXPECT_NE(out.find("(x)"), std::string::npos);
  }
}

// Clearing runs from the head to the last tail in the page, so " mid (b)" goes with the expression
// and one tail remains.
TEST(PatchPage, SeveralTailsLoseEverythingUpToTheLast) {
  const std::string page = "filter: \"brightness(\" + (a) / 100 + \")\" mid (b) / 100 + \")\" end";
  EXPECT_EQ(patchPage(page, "12小时", 90), "filter: \"brightness(\" + (120) / 100 + \")\" end");
}

const std::string kViewPage = kPage + "v({dateLine: false, nightDim: \"\", at: null});\r\n";

TEST(PatchPage, DateLineAndNightWindowFromTheSettings) {
  AppSettings off;
  AppSettings on;
  on.dateLine = true;
  on.nightDim = true;
  // Times are minutes of the day: 23:30 is 1410 and 6:00 is 360, as the night snippet spells them.
  on.nightStart = 23 * 60 + 30;
  on.nightEnd = 6 * 60;
  on.nightBrightness = 10;
  AppSettings nightOnly = on;
  nightOnly.dateLine = false;
  nightOnly.nightStart = nightOnly.nightEnd = 0;
  const struct {
    const char* name;
    AppSettings settings;
    std::string_view date;
    std::string night;
  } cases[] = {
      {"off", off, kDateLineOff, "nightDim: \"\","},
      {"on", on, kDateLineOn, "nightDim: \"1410 360 10\","},
      {"a night window of equal times is written as it is", nightOnly, kDateLineOff,
       "nightDim: \"0 0 10\","},
  };
  for (const auto& c : cases) {
    const std::string out = patchPage(kViewPage, c.settings);
    EXPECT_NE(out.find(c.date), std::string::npos) << c.name;
    EXPECT_NE(out.find(c.night), std::string::npos) << c.name;
    // The older snippets as patchPage with the four values gives them.
    const std::string older =
        patchPage(kPage, c.settings.hourMode, c.settings.brightness, c.settings.burnInDrift);
    // The view page begins with the base page, so the patched start must equal the base page
    // patched by itself.
    EXPECT_EQ(out.substr(0, older.size()), older) << c.name;
    // Idempotent, reversible, and nothing else of the page changes.
    EXPECT_EQ(patchPage(out, c.settings), out) << c.name;
    // The detour uses settings that differ from the case's own, so the snippets really change
    // before they are set back. The name is compared as a string, not as a pointer.
    EXPECT_EQ(patchPage(patchPage(out, c.name == std::string("off") ? on : off), c.settings), out)
        << c.name;
    EXPECT_TRUE(samePageApartFromPatch(out, kViewPage)) << c.name;
  }
  // A page without the snippets is patched as before.
  EXPECT_EQ(patchPage(kPage, on), patchPage(kPage, on.hourMode, on.brightness, on.burnInDrift));
  // An unclosed night snippet is left alone.
  const std::string open = "nightDim: \"22";
  // Without its closing quote the snippet has no end, and replacing it could take in whatever
  // follows.
  EXPECT_EQ(patchPage(open, on), open);
}

const std::string kFacePage = kViewPage + "f({leadingZero: false, colours: \"\"});\r\n";

TEST(PatchPage, LeadingZeroAndColoursFromTheSettings) {
  using S = AppSettings::ColourScheme;
  const struct {
    const char* name;
    bool leadingZero;
    S scheme;
    std::string face;
  } cases[] = {
      {"as today", false, S::kClassic, "f({leadingZero: false, colours: \"\"});"},
      {"leading zero", true, S::kClassic, "f({leadingZero: true, colours: \"\"});"},
      {"light", false, S::kLight,
       "f({leadingZero: false, colours: \"#E6E6E6 #D2D2D2 #1E1E1E #181818 #2A2A2A #282828\"});"},
      {"custom", true, S::kCustom,
       "f({leadingZero: true, colours: \"#0A1B2C #0A1B2C #FFEE00 #FFEE00 #FFEE00 #FFEE00\"});"},
  };
  for (const auto& c : cases) {
    AppSettings settings;
    settings.leadingZero = c.leadingZero;
    settings.colourScheme = c.scheme;
    // Set in every case, though only the custom scheme uses them: the card colour fills the first
    // two of the six places and the digit colour the other four.
    settings.cardColour = 0x0A1B2C;
    settings.digitColour = 0xFFEE00;
    const std::string out = patchPage(kFacePage, settings);
    EXPECT_NE(out.find(c.face), std::string::npos) << c.name << "\n" << out;
    EXPECT_EQ(patchPage(out, settings), out) << c.name;
    // Default settings must clear a filled colour list completely, leaving the page as if no
    // scheme had ever been written.
    EXPECT_EQ(patchPage(out, AppSettings{}), patchPage(kFacePage, AppSettings{})) << c.name;
    EXPECT_TRUE(samePageApartFromPatch(out, kFacePage)) << c.name;
  }
}

TEST(SamePageApartFromPatch, IgnoresOnlyThePatchedSnippets) {
  const std::string patched = patchPage(kPage, "24小时", 42, true);
  EXPECT_TRUE(samePageApartFromPatch(patched, kPage));
  EXPECT_TRUE(samePageApartFromPatch(kPage, kPage));
  EXPECT_FALSE(samePageApartFromPatch(kPage.substr(0, kPage.size() - 10), kPage));  // truncated
  std::string older = patched;
  // Changes only the case of a word outside the snippets, which must already count as another
  // page.
  older.replace(older.find("bg"), 2, "BG");
  EXPECT_FALSE(samePageApartFromPatch(older, kPage));
  EXPECT_FALSE(samePageApartFromPatch("", kPage));
}

}  // namespace
}  // namespace tessaly
