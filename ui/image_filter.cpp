/*
 * Softens an image in place. Each of two rounds runs boxLine over the rows and then the columns,
 * which together average over a square; a last loop lightens the result. One scratch vector serves
 * all the lines to save allocations.
 */
#include "ui/image_filter.h"

#include <algorithm>
#include <vector>

namespace tessaly {

namespace {

// One pass of a box blur along a line of `count` pixels `stride` apart.
void boxLine(std::uint32_t* line, int count, int stride, int radius,
             std::vector<std::uint32_t>& tmp) {
  // The line is overwritten as it goes, so the averages read from this untouched copy.
  tmp.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) tmp[i] = line[static_cast<std::ptrdiff_t>(i) * stride];
  const int window = 2 * radius + 1;
  auto at = [&](int i) { return tmp[static_cast<std::size_t>(std::clamp(i, 0, count - 1))]; };
  std::uint32_t sum[3] = {0, 0, 0};
  // The first window is centred on pixel 0; with radius 3 it adds pixel 0 four times, then 1, 2
  // and 3.
  for (int i = -radius; i <= radius; ++i) {
    const std::uint32_t p = at(i);
    sum[0] += (p >> 16) & 0xff;
    sum[1] += (p >> 8) & 0xff;
    sum[2] += p & 0xff;
  }
  for (int i = 0; i < count; ++i) {
    line[static_cast<std::ptrdiff_t>(i) * stride] =
        0xff000000u | ((sum[0] / window) << 16) | ((sum[1] / window) << 8) | (sum[2] / window);
    const std::uint32_t out = at(i - radius);
    const std::uint32_t in = at(i + radius + 1);
    // A difference may wrap below zero, but unsigned arithmetic brings the sum back to its true
    // value.
    sum[0] += ((in >> 16) & 0xff) - ((out >> 16) & 0xff);
    sum[1] += ((in >> 8) & 0xff) - ((out >> 8) & 0xff);
    sum[2] += (in & 0xff) - (out & 0xff);
  }
}

}  // namespace

void blurAndVeil(std::span<std::uint32_t> pixels, int width, int height, int radius,
                 int veilPercent) {
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return;
  }
  std::vector<std::uint32_t> tmp;
  if (radius > 0) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int y = 0; y < height; ++y) {
        boxLine(pixels.data() + static_cast<std::ptrdiff_t>(y) * width, width, 1, radius, tmp);
      }
      for (int x = 0; x < width; ++x) boxLine(pixels.data() + x, height, width, radius, tmp);
    }
  }
  const std::uint32_t veil = static_cast<std::uint32_t>(std::clamp(veilPercent, 0, 100));
  // At 55 percent a channel of 100 becomes 100 + 155 * 55 / 100 = 185, and black becomes 140.
  auto toWhite = [&](std::uint32_t c) { return c + (255 - c) * veil / 100; };
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
    const std::uint32_t p = pixels[i];
    pixels[i] = 0xff000000u | (toWhite((p >> 16) & 0xff) << 16) | (toWhite((p >> 8) & 0xff) << 8) |
                toWhite(p & 0xff);
  }
}

}  // namespace tessaly
