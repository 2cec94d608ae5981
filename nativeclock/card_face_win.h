// The face of one flip card as the program draws it: the glyphs rendered by
// GDI in bold Arial (or a face with its metrics), the rest by the portable
// raster. The drawn clock paints its cards with it, and the end-to-end tests'
// reader renders the faces it compares the screen with, so both agree to the
// pixel.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/handles_win.h"
#include "nativeclock/flip_card_raster.h"
#include "nativeclock/flip_clock_model.h"

namespace tessaly {

// A 32-bit top-down bitmap with its own memory DC.
struct DibSurface {
  UniqueDc dc;
  UniqueGdiObject bitmap;
  HGDIOBJ previous = nullptr;
  std::uint32_t* bits = nullptr;
  int size = 0;

  DibSurface() = default;
  DibSurface(DibSurface&&) = default;
  DibSurface& operator=(DibSurface&&) = default;
  ~DibSurface() { release(); }

  // A square of `squareSize` pixels; false (and empty) when GDI refuses.
  bool make(int squareSize);
  void release();
};

// Renders card faces, keeping the fonts and the glyph scratch bitmap of the
// last card size.
class CardFacePainter {
 public:
  // The face of `value` on a card of `size` pixels in `colours`, times
  // `brightness` (flipclock::brightnessFactor); the AM/PM label only with
  // `twelveHour`.
  flipclock::Image face(const flipclock::CardValue& value, int size, double brightness,
                        bool twelveHour,
                        const flipclock::CardColours& colours = flipclock::kClassicColours);
  // The same into `face`, whose storage is reused when it has the size already.
  void paint(const flipclock::CardValue& value, int size, double brightness, bool twelveHour,
             const flipclock::CardColours& colours, flipclock::Image& face);
  void release();

 private:
  DibSurface glyphs_;            // scratch for the text renderer
  flipclock::CardGlyphs masks_;  // what it rendered, as coverage
  UniqueFont numberFont_;
  UniqueFont labelFont_;
  int fontSize_ = 0;
};

}  // namespace tessaly
