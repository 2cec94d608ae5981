// The drop shadow's geometry and its CPU picture: the target's rectangle
// convolved with a Gaussian, evaluated through the error function. Portable;
// effects/shadow_win.cpp puts the picture on the screen.
#pragma once

#include <cstdint>
#include <span>

namespace tessaly {

// 32-bit ARGB from its channels; each argument contributes its low 8 bits.
constexpr std::uint32_t makeArgb(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                 std::uint32_t a) {
  return ((a & 0xffu) << 24) | ((r & 0xffu) << 16) | ((g & 0xffu) << 8) | (b & 0xffu);
}

// erf by Abramowitz and Stegun 7.1.26 (absolute error below 1.5e-7), in single
// precision: the shadow needs only 8-bit channels.
float erfApprox(float x);

// The Gaussian's spread against the blur size: at `size` pixels beyond the
// rectangle the shadow has fallen to 1/256 of its strength (the point of the
// standard normal distribution beyond which 1/256 of it lies is 2.66006746861746).
inline constexpr double kSigmaPerSize = 0.375930314474218;
inline constexpr double kSigmaSqrt2PerSize = 0.5316457492366224;

// The largest radius we paint with: the bitmap grows with it, and a float
// beyond int's range must not reach a conversion.
inline constexpr int kMaxShadowRadius = 4096;

// Whole-pixel radius a repaint uses: the size truncated, at least 1. A repaint
// with a size below 1 stores 1.0 back (see shadowSizeAfterPaint).
int shadowPaintRadius(float size);
float shadowSizeAfterPaint(float size);
// Radius a move uses: the size rounded up, so a size with a fraction puts the
// window one pixel up and left of where the next repaint puts it.
int shadowMoveRadius(float size);

struct ShadowLayout {
  int radius = 0;  // R
  float blur = 0;  // s, the blur size the picture is drawn with
  int width = 0;   // W = target width + 2R
  int height = 0;  // H = target height + 2R
  int left = 0;    // screen position of the shadow window
  int top = 0;
  int targetLeft = 0;  // the target's rectangle in bitmap pixels
  int targetTop = 0;
  int targetWidth = 0;
  int targetHeight = 0;
  int sourceLeft = 0;  // the coloured rectangle that is blurred, in bitmap pixels
  int sourceTop = 0;

  bool operator==(const ShadowLayout&) const = default;
};

// Layout of a repaint for a target whose window rectangle is (left, top, right,
// bottom). False for an inverted rectangle: the shadow is then left alone.
bool layoutShadow(int left, int top, int right, int bottom, float size, int offsetX, int offsetY,
                  ShadowLayout& out);

// Paints the W x H picture into `bits` (at least W*H pixels, rows stored
// bottom-up as in a DIB with positive height), premultiplied BGRA as 32-bit
// ARGB values. Pixels under the target's rectangle get `color` itself; the
// hole under the target's region is cut afterwards by the caller.
void paintShadowPixels(std::span<std::uint32_t> bits, const ShadowLayout& layout,
                       std::uint32_t color);

}  // namespace tessaly
