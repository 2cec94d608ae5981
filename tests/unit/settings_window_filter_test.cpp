// The capture overlay's picture: blurred, veiled towards white, never brighter
// than white or darker than the veil allows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/image_filter.h"

namespace tessaly {
namespace {

int red(std::uint32_t p) {
  return static_cast<int>((p >> 16) & 0xff);
}

TEST(BlurAndVeil, FlatColourIsOnlyVeiled) {
  std::vector<std::uint32_t> pixels(7 * 5, 0x00642814u);  // r 100, g 40, b 20, no alpha
  blurAndVeil(pixels, 7, 5, 3, 50);
  for (std::uint32_t p : pixels) EXPECT_EQ(p, 0xffb19389u);  // halfway to white, opaque
}

TEST(BlurAndVeil, AnEdgeBecomesASmoothRampWithinTheVeil) {
  const int width = 20, height = 3;
  std::vector<std::uint32_t> pixels(width * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[y * width + x] = x < 10 ? 0xff000000u : 0xffffffffu;
  }
  blurAndVeil(pixels, width, height, 2, 40);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = &pixels[y * width];
    EXPECT_EQ(red(row[0]), 102);  // 40 % of the way from black
    EXPECT_EQ(red(row[width - 1]), 255);
    for (int x = 1; x < width; ++x) EXPECT_LE(red(row[x - 1]), red(row[x])) << x;
    EXPECT_GT(red(row[9]), 102) << "the edge is blurred";
    EXPECT_LT(red(row[10]), 255);
  }
}

TEST(BlurAndVeil, ImpossibleSizesLeaveThePixelsAlone) {
  std::vector<std::uint32_t> pixels(4, 0x12345678u);
  blurAndVeil(pixels, 3, 2, 1, 50);  // more pixels asked for than given
  blurAndVeil(pixels, 0, 4, 1, 50);
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(4, 0x12345678u));
}

}  // namespace
}  // namespace tessaly
