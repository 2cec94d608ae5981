/*
 * Checks the pixels of a card, from painting its faces to composing them during a flip. Glyphs
 * holding a solid bar are painted into faces, and an old and a new face are composed for one flip
 * frame into a buffer, where the tests read the red channel at chosen points. Bars at different
 * columns tell which face shows in a given row. Packed faces are held to the same pixels as whole
 * ones.
 */
#include <gtest/gtest.h>

#include "nativeclock/flip_card_raster.h"

namespace tessaly::flipclock {
namespace {

constexpr int kSize = 80;  // 10 pixels per 100 units

// A card whose "number" is a solid block over columns [from, to).
CardGlyphs block(int from, int to) {
  CardGlyphs g;
  g.size = kSize;
  // Only the number gets coverage, 0 for none and 255 for full; the label is left unset.
  g.number.assign(kSize * kSize, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = from; x < to; ++x) g.number[y * kSize + x] = 255;
  }
  return g;
}

std::vector<std::uint32_t> compose(const Image& oldFace, const Image& newFace, FlipFrame frame) {
  // The filler marks pixels that were not written. Its top byte is not 0, so a pixel left out also
  // fails the check on that byte.
  std::vector<std::uint32_t> out(kSize * kSize, 0xdeadbeef);
  composeCard(oldFace, newFace, frame, {0, kSize}, out.data(), kSize);
  return out;
}

int red(std::uint32_t pixel) {
  return pixel >> 16 & 0xff;
}

TEST(FlipCardRaster, FaceColoursOutlineAndGap) {
  const Image face = paintFace(block(40, 50), 1.0);
  // A default frame means no flip is under way, and the new face shows whole.
  const auto out = compose(face, face, {});
  const struct {
    int x, y, level;
    const char* what;
  } cases[] = {
      {0, 0, 0, "outside the rounded corner"},
      {79, 79, 0, "outside the opposite corner"},
      {20, 0, 0x16, "card at the top"},
      {20, 79, 0x0c, "card at the bottom"},
      {45, 0, 0xbc, "number at the top"},
      {45, 79, 0xb8, "number at the bottom"},
      // The gap is 12 units, 1.2 pixels here: 0.6 of each row beside the middle is black.
      {20, 39, 7, "gap above the middle line"},
      {45, 40, 74, "gap over the number"},
      {20, 36, 0x11, "card just above the gap"},
  };
  for (const auto& c : cases) {
    // One level of slack allows for rounding. In the gap 0.4 of the colour remains: a number level
    // of about 186 gives 186 * 0.4 = 74.
    EXPECT_NEAR(red(out[c.y * kSize + c.x]), c.level, 1) << c.what;
    EXPECT_EQ(out[c.y * kSize + c.x] >> 24, 0u) << c.what << ": the output is opaque";
  }
}

TEST(FlipCardRaster, BrightnessScalesAndClamps) {
  const Image face = paintFace(block(40, 50), 1.8);
  const auto out = compose(face, face, {});
  EXPECT_EQ(red(out[10 * kSize + 45]), 255);  // 0xba * 1.8 is past white
  // The card's top row is 0x16, or 22, and 22 * 1.8 = 39.6.
  EXPECT_NEAR(red(out[0 * kSize + 20]), 40, 1);
  EXPECT_EQ(red(out[0]), 0);  // black stays black
}

TEST(FlipCardRaster, HalvesDuringAFlip) {
  // Old value: block at the left; new value: block at the right.
  const Image oldFace = paintFace(block(10, 20), 1.0), newFace = paintFace(block(60, 70), 1.0);
  // The threshold lies between the card, at most about 0x16, and the number, about 0xb8 and up.
  const auto lit = [](const std::vector<std::uint32_t>& out, int x, int y) {
    return red(out[y * kSize + x]) > 0x80;
  };
  const struct {
    FlipFrame frame;
    int y;
    bool oldShows, newShows;
    const char* what;
  } cases[] = {
      {{FlipFrame::Phase::kFolding, 1, 0}, 5, true, false, "old upper half whole at first"},
      {{FlipFrame::Phase::kFolding, 0.5, 0}, 5, false, true, "new upper half above the fold"},
      {{FlipFrame::Phase::kFolding, 0.5, 0}, 30, true, false, "old upper half squeezed below it"},
      {{FlipFrame::Phase::kFolding, 0.5, 0}, 70, true, false, "old lower half while folding"},
      {{FlipFrame::Phase::kUnfolding, 0, 0.5}, 30, false, true, "new upper half after the fold"},
      {{FlipFrame::Phase::kUnfolding, 0, 0.5}, 50, false, true, "new lower half unfolding"},
      {{FlipFrame::Phase::kUnfolding, 0, 0.5}, 75, true, false, "old lower half below it"},
      {{}, 75, false, true, "new lower half at the end"},
  };
  // Column 15 lies in the old bar and column 65 in the new one. The middle line is at row 40, so a
  // fold of 0.5 squeezes the old upper half into rows 20 to 39, and an unfold of 0.5 brings the
  // new lower half down to row 60.
  for (const auto& c : cases) {
    const auto out = compose(oldFace, newFace, c.frame);
    EXPECT_EQ(lit(out, 15, c.y), c.oldShows) << c.what;
    EXPECT_EQ(lit(out, 65, c.y), c.newShows) << c.what;
  }
}

TEST(FlipCardRaster, OnlyTheGivenRowsAreWritten) {
  const Image face = paintFace(block(40, 50), 1.0);
  std::vector<std::uint32_t> out(kSize * kSize, 0xdeadbeef);
  composeCard(face, face, {}, {10, 20}, out.data(), kSize);
  // The range includes its first row and excludes its last: {10, 20} writes rows 10 to 19.
  EXPECT_EQ(out[9 * kSize + 45], 0xdeadbeefu);
  EXPECT_NE(out[10 * kSize + 45], 0xdeadbeefu);
  EXPECT_NE(out[19 * kSize + 45], 0xdeadbeefu);
  EXPECT_EQ(out[20 * kSize + 45], 0xdeadbeefu);
}

TEST(FlipCardRaster, PackedFacesComposeToTheSamePixels) {
  // A face with a number and a label, and one of noise, which does not pack.
  CardGlyphs labelled = block(30, 55);
  labelled.label.assign(kSize * kSize, 0);
  for (int y = 5; y < 12; ++y) {
    // The cast keeps the low eight bits, so coverage climbs from 160 to 240 and then wraps, 13 *
    // 20 = 260 becoming 4, which gives the label uneven levels.
    for (int x = 8; x < 20; ++x) labelled.label[y * kSize + x] = std::uint8_t(x * 20);
  }
  CardGlyphs noise = block(0, 0);
  // Neighbouring pixels always differ, as each step adds 37 modulo 251, so there are no runs of
  // one colour.
  for (std::size_t i = 0; i < noise.number.size(); ++i)
    noise.number[i] = std::uint8_t(i * 37 % 251);
  const Image oldWhole = paintFace(labelled, 1.2), newWhole = paintFace(block(60, 70), 0.8);
  Image oldPacked = oldWhole, newPacked = newWhole, noisy = paintFace(noise, 1.0);
  ASSERT_TRUE(packImage(oldPacked));
  ASSERT_TRUE(packImage(newPacked));
  EXPECT_LT(oldPacked.bytes() * 4, oldWhole.bytes());
  // A refused packing must leave the image as it was, hence the copy to compare with.
  const std::vector<std::uint32_t> noisyPixels = noisy.pixels;
  EXPECT_FALSE(packImage(noisy));
  EXPECT_EQ(noisy.pixels, noisyPixels);

  const FlipFrame frames[] = {
      {FlipFrame::Phase::kFolding, 1, 0},
      {FlipFrame::Phase::kFolding, 0.63, 0},
      {FlipFrame::Phase::kFolding, 0.05, 0},
      {FlipFrame::Phase::kUnfolding, 0, 0.02},
      {FlipFrame::Phase::kUnfolding, 0, 0.5},
      {FlipFrame::Phase::kUnfolding, 0, 1},
      {},
  };
  // Either face may be packed while the other is whole, so the mixed pairs are checked too, at
  // folds from fully open to nearly shut.
  for (const FlipFrame& frame : frames) {
    const auto whole = compose(oldWhole, newWhole, frame);
    EXPECT_EQ(compose(oldPacked, newPacked, frame), whole);
    EXPECT_EQ(compose(oldPacked, newWhole, frame), whole);
    EXPECT_EQ(compose(oldWhole, newPacked, frame), whole);
  }
}

}  // namespace
}  // namespace tessaly::flipclock
