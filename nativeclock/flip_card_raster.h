// The pixels of a flip card. The platform renders the glyphs (coverage masks);
// everything else, the card's rounded outline, its gradients, the gap across
// the middle, the brightness and the squeezed halves of a flip, is done here
// on plain pixel buffers, so that a frame costs only the rows that moved.
#pragma once

#include <cstdint>
#include <vector>

#include "nativeclock/card_colours.h"
#include "nativeclock/flip_clock_model.h"

namespace tessaly::flipclock {

// Pixels 0xAARRGGBB, premultiplied, rows from the top: the layout of a 32-bit
// top-down device-independent bitmap. A packed image (packImage) keeps each
// row as runs of one colour and stretches of pixels as they are instead.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;    // every pixel; empty when packed
  std::vector<std::uint32_t> packed;    // the rows' runs and stretches
  std::vector<std::uint32_t> rowStart;  // where each row starts in `packed`
  bool empty() const { return pixels.empty() && packed.empty(); }
  // The memory it holds.
  std::size_t bytes() const {
    return (pixels.capacity() + packed.capacity() + rowStart.capacity()) * sizeof(std::uint32_t);
  }
  // Row y: in place, or unpacked into `scratch` (width pixels).
  const std::uint32_t* row(int y, std::uint32_t* scratch) const;
};

// Packs `image` when that takes less memory (a card face, mostly runs of one
// colour a row, packs to a small part of its size); false when it stays as it
// is. composeCard reads a packed face as it reads a whole one.
bool packImage(Image& image);

// What the platform's text renderer drew for one card value, white on black,
// at the card's own size (size x size, 0..255 per pixel): the number, and the
// AM/PM label when there is one.
struct CardGlyphs {
  int size = 0;
  std::vector<std::uint8_t> number;
  std::vector<std::uint8_t> label;  // empty: no label
  bool labelIsAm = true;
};

// The card's page units: an 800-unit square with the middle line at 0.
inline constexpr double kCardUnits = 800;
inline constexpr double kCornerRadius = 64;
inline constexpr double kGapHalfHeight = 6;

// The whole card face for one value: the rounded card with its gradient, the
// number in its own, the label, the black gap across the middle, in the
// colours of a 配色 (card_colours.h), every colour multiplied by `brightness`
// (clamped). Outside the rounded corners it is transparent.
Image paintFace(const CardGlyphs& glyphs, double brightness,
                const CardColours& colours = kClassicColours);
// The same into `face`, whose storage is reused when it has the size already.
void paintFace(const CardGlyphs& glyphs, double brightness, const CardColours& colours,
               Image& face);

// Rows `rows` of a card during a flip from `oldFace` to `newFace` (both of the
// card's size), on black, into `out` (opaque 0x00RRGGBB, `stride` pixels a
// row). A card that is not flipping is a done frame of its face.
void composeCard(const Image& oldFace, const Image& newFace, const FlipFrame& frame, RowSpan rows,
                 std::uint32_t* out, int stride);

}  // namespace tessaly::flipclock
