/*
 * Works out where a drop shadow's window lies and computes its picture on the CPU, without any
 * system call. A target rectangle, size and offset become a ShadowLayout in layoutShadow;
 * paintShadowPixels then fills a bitmap from it, with the plain colour under the target's
 * rectangle and a Gaussian-blurred rectangle around it. No state is kept between calls.
 */
#include "effects/shadow_paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessaly {

// The polynomial holds for x >= 0, so a negative x is mirrored through erf(-x) = -erf(x). At 0 it
// would leave about 1e-9, hence the early return of an exact 0.
float erfApprox(float x) {
  if (x < -1e-7f) return -erfApprox(-x);
  if (std::fabs(x) <= 1e-7f) return 0.0f;
  const float t = 1.0f / (1.0f + 0.3275911f * x);
  const double tt = t;
  const double poly =
      tt * (0.254829592 +
            tt * (-0.284496736 + tt * (1.421413741 + tt * (-1.453152027 + tt * 1.061405429))));
  const double xx = x;
  return static_cast<float>(1.0 - poly * std::exp(-xx * xx));
}

int shadowPaintRadius(float size) {
  // Written so that NaN falls to 1 as well.
  if (!(size >= 1.0f)) return 1;
  if (size >= static_cast<float>(kMaxShadowRadius)) return kMaxShadowRadius;
  return static_cast<int>(size);
}

float shadowSizeAfterPaint(float size) {
  return size >= 1.0f ? size : 1.0f;
}

int shadowMoveRadius(float size) {
  // NaN would fail both comparisons below and reach the conversion to int, which is undefined for
  // it.
  if (std::isnan(size)) return 1;
  if (size >= static_cast<float>(kMaxShadowRadius)) return kMaxShadowRadius;
  if (size <= -static_cast<float>(kMaxShadowRadius)) return -kMaxShadowRadius;
  return static_cast<int>(std::ceil(size));
}

bool layoutShadow(int left, int top, int right, int bottom, float size, int offsetX, int offsetY,
                  ShadowLayout& out) {
  if (right < left || bottom < top) return false;
  const int r = shadowPaintRadius(size);
  ShadowLayout l;
  l.radius = r;
  l.blur = static_cast<float>(r);
  l.targetWidth = right - left;
  l.targetHeight = bottom - top;
  l.width = l.targetWidth + 2 * r;
  l.height = l.targetHeight + 2 * r;
  // left + targetLeft gives back the target's own left edge: for left 100, size 27 and offset 6
  // they are 79 and 21.
  l.left = left + offsetX - r;
  l.top = top + offsetY - r;
  l.targetLeft = r - offsetX;
  l.targetTop = r - offsetY;
  l.sourceLeft = r - 1;
  l.sourceTop = r - 1;
  out = l;
  return true;
}

namespace {
// table[j] is the Gaussian's cumulative distribution at j + 1.5 - R - extent:
// the difference of two entries `extent` apart is the blurred rectangle of that
// extent sampled at a pixel centre.
std::vector<float> cumulativeTable(int bitmapExtent, int extent, int radius, float k) {
  std::vector<float> table(static_cast<std::size_t>(bitmapExtent + extent));
  // Distances count from the blurred rectangle's edge at R - 1: the centre of pixel x, at x + 0.5,
  // lies x + 1.5 - R past it.
  float v = 0.5f - static_cast<float>(radius) - static_cast<float>(extent);
  for (float& entry : table) {
    v += 1.0f;
    entry = (1.0f + erfApprox(v / k)) / 2.0f;
  }
  return table;
}
}  // namespace

void paintShadowPixels(std::span<std::uint32_t> bits, const ShadowLayout& l, std::uint32_t color) {
  const int w = l.width;
  const int h = l.height;
  if (w <= 0 || h <= 0 || bits.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    return;
  const float k = l.blur * static_cast<float>(kSigmaSqrt2PerSize);
  // The blurred rectangle is a product of a horizontal and a vertical part, so two one-dimensional
  // tables serve every pixel.
  const std::vector<float> xs = cumulativeTable(w, l.targetWidth, l.radius, k);
  const std::vector<float> ys = cumulativeTable(h, l.targetHeight, l.radius, k);
  const float ca = static_cast<float>(color >> 24);
  const float cr = static_cast<float>((color >> 16) & 0xffu);
  const float cg = static_cast<float>((color >> 8) & 0xffu);
  const float cb = static_cast<float>(color & 0xffu);
  const int insideLeft = l.targetLeft;
  const int insideRight = l.targetLeft + l.targetWidth;
  const int insideTop = l.targetTop;
  const int insideBottom = l.targetTop + l.targetHeight;

  for (int y = 0; y < h; ++y) {
    // Bottom-up: the picture's top row is the last row of the bits.
    std::uint32_t* row = bits.data() + static_cast<std::size_t>(h - 1 - y) * w;
    const float wy = ys[y + l.targetHeight] - ys[y];
    const bool rowInside = y >= insideTop && y < insideBottom;
    for (int x = 0; x < w; ++x) {
      if (rowInside && x >= insideLeft && x < insideRight) {
        row[x] = color;
        continue;
      }
      // Rounding can leave a difference of two equal entries a hair below 0.
      const float weight = std::max(0.0f, (xs[x + l.targetWidth] - xs[x]) * wy);
      // One weight scales all four channels, which premultiplies an opaque colour: (138, 43, 226,
      // 255) at weight 0.5 becomes (69, 21, 113, 127).
      row[x] = makeArgb(
          static_cast<std::uint32_t>(cr * weight), static_cast<std::uint32_t>(cg * weight),
          static_cast<std::uint32_t>(cb * weight), static_cast<std::uint32_t>(ca * weight));
    }
  }
}

}  // namespace tessaly
