// The shadow's geometry and CPU picture against the Gaussian-blurred rectangle
// computed from its definition with the C library's erf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "effects/shadow_paint.h"

namespace tessaly {
namespace {

constexpr std::uint32_t kViolet = makeArgb(138, 43, 226, 255);

TEST(ShadowArgb, KeepsTheLowByteOfEachChannel) {
  EXPECT_EQ(kViolet, 0xFF8A2BE2u);
  EXPECT_EQ(makeArgb(0x18A, 0x12B, 0x3E2, 0x7FF), 0xFF8A2BE2u);
  EXPECT_EQ(makeArgb(1, 2, 3, 0), 0x00010203u);
}

TEST(ShadowErf, MatchesTheLibraryErfWithinTheFormulasErrorAndFloatRounding) {
  // 1.5e-7 is the formula's own error. t is stored as a float (half an ulp,
  // 6e-8 near 1) and the polynomial t*P(t) amplifies that by at most 3.5; the
  // float result adds another half ulp.
  constexpr double kBound = 1.5e-7 + 3.5 * 6e-8 + 6e-8;
  double worst = 0;
  float worstAt = 0;
  for (int i = -60000; i <= 60000; ++i) {
    const float x = static_cast<float>(i) * 1e-4f;
    const double error = std::fabs(static_cast<double>(erfApprox(x)) - std::erf(double{x}));
    if (error > worst) {
      worst = error;
      worstAt = x;
    }
  }
  EXPECT_LT(worst, kBound) << "at x = " << worstAt;
}

TEST(ShadowErf, IsOddAndZeroNearZero) {
  for (float x : {0.3f, 1.0f, 2.5f, 40.0f}) EXPECT_EQ(erfApprox(-x), -erfApprox(x)) << x;
  for (float x : {0.0f, 1e-7f, -1e-7f, 5e-8f}) EXPECT_EQ(erfApprox(x), 0.0f) << x;
  EXPECT_EQ(erfApprox(std::numeric_limits<float>::infinity()), 1.0f);
}

struct LayoutCase {
  const char* name;
  float size;
  int paintRadius;
  int moveRadius;
  float sizeAfterPaint;
};
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class ShadowRadius : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ShadowRadius, PaintTruncatesToAtLeastOneWhileMoveRoundsUp) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(shadowPaintRadius(c.size), c.paintRadius);
  EXPECT_EQ(shadowMoveRadius(c.size), c.moveRadius);
  EXPECT_EQ(shadowSizeAfterPaint(c.size), c.sizeAfterPaint);

  ShadowLayout l;
  ASSERT_TRUE(layoutShadow(100, 100, 110, 105, c.size, 0, 0, l));
  EXPECT_EQ(l.radius, c.paintRadius);
  EXPECT_EQ(l.blur, static_cast<float>(c.paintRadius));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ShadowRadius,
    ::testing::Values(LayoutCase{"whole", 27.0f, 27, 27, 27.0f},
                      LayoutCase{"fraction", 27.5f, 27, 28, 27.5f},
                      LayoutCase{"half", 0.5f, 1, 1, 1.0f}, LayoutCase{"zero", 0.0f, 1, 0, 1.0f},
                      LayoutCase{"negative", -3.0f, 1, -3, 1.0f},
                      LayoutCase{"nan", std::numeric_limits<float>::quiet_NaN(), 1, 1, 1.0f},
                      LayoutCase{"huge", 1e30f, kMaxShadowRadius, kMaxShadowRadius, 1e30f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShadowLayout, SettingsWindowGetsA509By254BitmapWithTheSourceFivePixelsIn) {
  const int x = 300, y = 400;
  ShadowLayout l;
  ASSERT_TRUE(layoutShadow(x, y, x + 455, y + 200, 27.0f, 6, 6, l));
  EXPECT_EQ(l.width, 509);
  EXPECT_EQ(l.height, 254);
  EXPECT_EQ(l.left, x - 21);
  EXPECT_EQ(l.top, y - 21);
  EXPECT_EQ(l.left + l.sourceLeft, x + 5);
  EXPECT_EQ(l.top + l.sourceTop, y + 5);
  // The window's own rectangle, where the hole goes, in bitmap pixels.
  EXPECT_EQ(l.left + l.targetLeft, x);
  EXPECT_EQ(l.top + l.targetTop, y);
}

TEST(ShadowLayout, AnInvertedRectangleIsLeftAlone) {
  ShadowLayout l;
  EXPECT_FALSE(layoutShadow(10, 10, 9, 20, 27.0f, 6, 6, l));
  EXPECT_FALSE(layoutShadow(10, 10, 20, 9, 27.0f, 6, 6, l));
  EXPECT_TRUE(layoutShadow(10, 10, 10, 10, 27.0f, 6, 6, l)) << "empty is not inverted";
  EXPECT_EQ(l.width, 54);
}

// The picture's pixel (x, y), counted from the top-left, in the bottom-up bits.
std::uint32_t pixelAt(const std::vector<std::uint32_t>& bits, const ShadowLayout& l, int x, int y) {
  return bits[static_cast<std::size_t>(l.width) * l.height -
              static_cast<std::size_t>(y + 1) * l.width + x];
}

// The rectangle [sourceLeft, sourceLeft + w) x [...] convolved with a Gaussian of
// spread s / 2.66006746861746, sampled at the centre of pixel (x, y).
double blurredCoverage(const ShadowLayout& l, int x, int y) {
  const double sigma = l.blur / 2.66006746861746;
  const auto phi = [&](double d) { return 0.5 * (1 + std::erf(d / (sigma * std::sqrt(2.0)))); };
  const auto along = [&](int p, int start, int extent) {
    return phi(p + 0.5 - start) - phi(p + 0.5 - start - extent);
  };
  return along(x, l.sourceLeft, l.targetWidth) * along(y, l.sourceTop, l.targetHeight);
}

struct PictureCase {
  const char* name;
  int width, height;
  float size;
  int offsetX, offsetY;
  std::uint32_t color;
};
void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << c.name;
}

class ShadowPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ShadowPicture, EveryPixelIsTheBlurredRectangleOrTheColourUnderTheTarget) {
  const PictureCase& c = GetParam();
  ShadowLayout l;
  ASSERT_TRUE(layoutShadow(50, 60, 50 + c.width, 60 + c.height, c.size, c.offsetX, c.offsetY, l));
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(l.width) * l.height, 0xDEADBEEFu);
  paintShadowPixels(bits, l, c.color);

  for (int y = 0; y < l.height; ++y) {
    for (int x = 0; x < l.width; ++x) {
      const std::uint32_t got = pixelAt(bits, l, x, y);
      const bool underTarget = x >= l.targetLeft && x < l.targetLeft + c.width &&
                               y >= l.targetTop && y < l.targetTop + c.height;
      if (underTarget) {
        ASSERT_EQ(got, c.color) << "x " << x << " y " << y;
        continue;
      }
      const double w = blurredCoverage(l, x, y);
      for (int shift : {0, 8, 16, 24}) {
        const double expected = static_cast<double>((c.color >> shift) & 0xffu) * w;
        const double channel = (got >> shift) & 0xffu;
        ASSERT_NEAR(channel, expected, 1.0) << "x " << x << " y " << y << " shift " << shift;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadowPicture,
                         ::testing::Values(
                             // Lopsided on purpose: a picture stored top-down or with the tables
                             // shifted by a pixel does not pass.
                             PictureCase{"violet", 7, 3, 3.0f, 2, -1, kViolet},
                             PictureCase{"translucentGrey", 5, 9, 4.7f, -2, 3,
                                         makeArgb(90, 90, 90, 128)},
                             PictureCase{"tinyBlur", 4, 4, 0.5f, 6, 6, kViolet},
                             PictureCase{"emptyTarget", 0, 0, 2.0f, 1, 1, kViolet}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShadowPicture, FallsToAbout1In256AtTheBitmapsEdgeForTheSettingsWindow) {
  ShadowLayout l;
  ASSERT_TRUE(layoutShadow(0, 0, 455, 200, 27.0f, 6, 6, l));
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(l.width) * l.height);
  paintShadowPixels(bits, l, kViolet);
  const auto alpha = [&](int x, int y) { return pixelAt(bits, l, x, y) >> 24; };
  // Middle of each edge: one Gaussian tail of about 1/256 (a pixel from the
  // edge it is still below 2 of 255), full strength across the other axis.
  EXPECT_LE(alpha(0, l.height / 2), 2u);
  EXPECT_LE(alpha(l.width - 1, l.height / 2), 2u);
  EXPECT_LE(alpha(l.width / 2, 0), 2u);
  EXPECT_LE(alpha(l.width / 2, l.height - 1), 2u);
  EXPECT_GT(alpha(l.width / 2, l.height - 1) + alpha(0, l.height / 2), 0u) << "not cut short";
}

}  // namespace
}  // namespace tessaly
