#include "nativeclock/flip_card_raster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TESSALY_AVX2_BLEND 1
#endif

namespace tessaly::flipclock {

namespace {

struct Rgb {
  double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb grey(int level) {
  return {double(level), double(level), double(level)};
}

Rgb rgb(std::uint32_t c) {
  return {double(c >> 16 & 0xFF), double(c >> 8 & 0xFF), double(c & 0xFF)};
}

// Coverage of one pixel by the rounded card: the corners are the page's
// quadratic curves, which in units of the radius from the two outer edges
// are the parabola sqrt(u) + sqrt(v) = 1. Sampled 4 x 4 near the corners.
double cardCoverage(int x, int y, int size) {
  const double radius = kCornerRadius * size / kCardUnits;
  const double fromSide = std::min(x, size - 1 - x);
  const double fromEdge = std::min(y, size - 1 - y);
  if (fromSide >= radius || fromEdge >= radius) return 1;
  const int sx = x < size / 2 ? x : size - 1 - x;  // mirrored into the top-left corner
  const int sy = y < size / 2 ? y : size - 1 - y;
  int inside = 0;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const double u = (sx + (i + 0.5) / 4) / radius;
      const double v = (sy + (j + 0.5) / 4) / radius;
      if (std::sqrt(std::min(u, 1.0)) + std::sqrt(std::min(v, 1.0)) >= 1) ++inside;
    }
  }
  return inside / 16.0;
}

// How much of pixel row y lies in the black gap across the middle.
double gapCoverage(int y, int size) {
  const double half = kGapHalfHeight * size / kCardUnits;
  const double top = size / 2.0 - half, bottom = size / 2.0 + half;
  return std::clamp(std::min<double>(y + 1, bottom) - std::max<double>(y, top), 0.0, 1.0);
}

// std::lround for the values 0..255 here, inline: a face takes a thousand of
// them a row, and the library's is a call each. The fraction of a double is
// exact, so halves round away from zero as lround's do.
inline std::uint32_t rounded(double v) {
  const auto whole = static_cast<std::uint32_t>(v);
  return whole + (v - whole >= 0.5 ? 1 : 0);
}

std::uint32_t premultiplied(Rgb c, double brightness, double alpha) {
  auto channel = [&](double v) { return rounded(std::min(v * brightness, 255.0) * alpha); };
  return rounded(alpha * 255) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

// The pixel arithmetic below works on two channels at once (red and blue,
// alpha and green, eight bits each in sixteen) and has no branch per pixel,
// so that the compiler makes vector code of each row's loop.

// a towards b by w/256, both premultiplied.
inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = ((a & 0x00ff00ff) * v + (b & 0x00ff00ff) * w) >> 8 & 0x00ff00ff;
  const std::uint32_t ag = ((a >> 8 & 0x00ff00ff) * v + (b >> 8 & 0x00ff00ff) * w) & 0xff00ff00;
  return rb | ag;
}

// a over b, both premultiplied; the result without its alpha, as the window
// takes it.
inline std::uint32_t overOpaque(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t alpha = a >> 24;
  const std::uint32_t keep = 255 - alpha;
  const std::uint32_t rb = ((b & 0x00ff00ff) * keep + 0x00800080) >> 8 & 0x00ff00ff;
  const std::uint32_t ag = ((b >> 8 & 0x00ff00ff) * keep + 0x00800080) & 0xff00ff00;
  // Fully opaque, keep is 0 and the sums add nothing; fully transparent, b
  // shows as it is.
  return (alpha != 0 ? a + (rb | ag) : b) & 0x00ffffff;
}

#if defined(TESSALY_AVX2_BLEND)
// blendRow's sums eight pixels at a time, on processors that have AVX2; the
// pixels done, a multiple of eight. Unpacking and packing both work within
// each 128-bit lane, so the pixels come back in their order.
__attribute__((target("avx2"))) int blendRowAvx2(const std::uint32_t* a, const std::uint32_t* b,
                                                 std::uint32_t w, bool fade,
                                                 const std::uint32_t* under, std::uint32_t* row,
                                                 int width) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i wv = _mm256_set1_epi16(static_cast<short>(w));
  const __m256i vv = _mm256_set1_epi16(static_cast<short>(256 - w));
  const __m256i all = _mm256_set1_epi16(255);
  const __m256i half = _mm256_set1_epi16(0x80);
  const __m256i noAlpha = _mm256_set1_epi32(0x00ffffff);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i p8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
    const __m256i q8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
    const __m256i d8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + x));
    __m256i out[2];
    for (int h = 0; h < 2; ++h) {
      const __m256i p = h ? _mm256_unpackhi_epi8(p8, zero) : _mm256_unpacklo_epi8(p8, zero);
      const __m256i q = h ? _mm256_unpackhi_epi8(q8, zero) : _mm256_unpacklo_epi8(q8, zero);
      const __m256i d = h ? _mm256_unpackhi_epi8(d8, zero) : _mm256_unpacklo_epi8(d8, zero);
      const __m256i mixed = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(p, vv), fade ? zero : _mm256_mullo_epi16(q, wv)), 8);
      const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(mixed, 0xFF), 0xFF);
      const __m256i kept = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(all, alpha)), half), 8);
      const __m256i clear = _mm256_cmpeq_epi16(alpha, zero);
      const __m256i over = _mm256_add_epi16(mixed, kept);
      out[h] = _mm256_or_si256(_mm256_and_si256(clear, d), _mm256_andnot_si256(clear, over));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x),
                        _mm256_and_si256(_mm256_packus_epi16(out[0], out[1]), noAlpha));
  }
  return x;
}

bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// row[x] = lerp(a[x], b[x], w) over under[x]; with `fade` the interpolated
// row is a[x] towards transparent by w/256 instead of towards b[x].
void blendRow(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t w, bool fade,
              const std::uint32_t* under, std::uint32_t* row, int width) {
  int x = 0;
#if defined(TESSALY_AVX2_BLEND)
  if (hasAvx2()) x = blendRowAvx2(a, b, w, fade, under, row, width);
#endif
#if defined(__SSE2__)
  // Four pixels at a time, each channel in sixteen bits: the same sums as
  // lerp and overOpaque, which cannot overflow a channel.
  const __m128i zero = _mm_setzero_si128();
  const __m128i wv = _mm_set1_epi16(static_cast<short>(w));
  const __m128i vv = _mm_set1_epi16(static_cast<short>(256 - w));
  const __m128i all = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i noAlpha = _mm_set1_epi32(0x00ffffff);
  const auto blendHalf = [&](__m128i p, __m128i q, __m128i d) {
    // p and q the two rows' pixels, d the one under them, two pixels each.
    const __m128i mixed = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(p, vv), fade ? zero : _mm_mullo_epi16(q, wv)), 8);
    // Each pixel's alpha in its four lanes.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(mixed, 0xFF), 0xFF);
    const __m128i kept =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(all, alpha)), half), 8);
    const __m128i clear = _mm_cmpeq_epi16(alpha, zero);
    const __m128i over = _mm_add_epi16(mixed, kept);
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, over));
  };
  for (; x + 4 <= width; x += 4) {  // what the wider loop left, or the whole row
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + x));
    const __m128i low = blendHalf(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero),
                                  _mm_unpacklo_epi8(d, zero));
    const __m128i high = blendHalf(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero),
                                   _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                     _mm_and_si128(_mm_packus_epi16(low, high), noAlpha));
  }
#endif
  for (; x < width; ++x) row[x] = overOpaque(lerp(a[x], fade ? 0 : b[x], w), under[x]);
}

// One row of a half squeezed towards the middle line by `squeeze`, over the
// row `under` (a face's row): the row whose centre lies `distance` pixels
// from the middle shows the face's row `distance / squeeze` from the middle,
// interpolated between two rows. Rows past the face's edge are transparent.
// `under` may be `row` itself; `scratch` holds two rows of a packed face.
void blendSqueezedRow(const Image& face, bool upper, int y, double squeeze,
                      const std::uint32_t* under, std::uint32_t* row, std::uint32_t* scratch) {
  const int size = face.height;
  const int width = face.width;
  const double half = size / 2.0;
  const double distance = upper ? half - (y + 0.5) : (y + 0.5) - half;
  const double source = upper ? half - distance / squeeze - 0.5 : half + distance / squeeze - 0.5;
  if (source <= -1 || source >= size) {
    for (int x = 0; x < width; ++x) row[x] = under[x] & 0x00ffffff;
    return;
  }
  const int r0 = static_cast<int>(std::floor(source));
  const auto w = static_cast<std::uint32_t>(std::lround((source - r0) * 256));
  const std::uint32_t* a = r0 >= 0 ? face.row(r0, scratch) : nullptr;
  const std::uint32_t* b = r0 + 1 < size ? face.row(r0 + 1, scratch + width) : nullptr;
  // Past the first or the last row the face is transparent: the row there
  // fades towards nothing.
  blendRow(a ? a : b, b ? b : a, a ? w : 256 - w, !a || !b, under, row, width);
}

// A face's row on black: a premultiplied pixel over black is the pixel itself.
void copyRow(const Image& face, int y, std::uint32_t* row) {
  const std::uint32_t* source = face.row(y, row);
  for (int x = 0; x < face.width; ++x) row[x] = source[x] & 0x00ffffff;
}

// A packed row is a list of tokens: (n << 1 | 1) and a colour for n pixels
// of that colour, (n << 1) and the n pixels themselves.
constexpr int kShortestRun = 3;

}  // namespace

const std::uint32_t* Image::row(int y, std::uint32_t* scratch) const {
  if (packed.empty()) return &pixels[std::size_t(y) * width];
  const std::uint32_t* token = &packed[rowStart[y]];
  for (std::uint32_t* out = scratch; out < scratch + width;) {
    const std::uint32_t n = *token >> 1;
    if (*token++ & 1) {
      std::fill_n(out, n, *token++);
    } else {
      std::copy_n(token, n, out);
      token += n;
    }
    out += n;
  }
  return scratch;
}

bool packImage(Image& image) {
  if (image.pixels.empty()) return false;
  std::vector<std::uint32_t> packed, rowStart;
  rowStart.reserve(image.height);
  const std::size_t whole = image.pixels.size();
  for (int y = 0; y < image.height; ++y) {
    rowStart.push_back(static_cast<std::uint32_t>(packed.size()));
    const std::uint32_t* p = &image.pixels[std::size_t(y) * image.width];
    int x = 0, stretch = 0;  // pixels from x - stretch to x not yet written
    const auto endStretch = [&] {
      if (stretch == 0) return;
      packed.push_back(static_cast<std::uint32_t>(stretch) << 1);
      packed.insert(packed.end(), p + x - stretch, p + x);
      stretch = 0;
    };
    while (x < image.width) {
      int run = 1;
      while (x + run < image.width && p[x + run] == p[x]) ++run;
      if (run >= kShortestRun) {
        endStretch();
        packed.push_back(static_cast<std::uint32_t>(run) << 1 | 1);
        packed.push_back(p[x]);
      } else {
        stretch += run;
      }
      x += run;
    }
    endStretch();
    // No saving: the image stays whole.
    if (packed.size() + rowStart.size() >= whole) return false;
  }
  packed.shrink_to_fit();
  image.packed = std::move(packed);
  image.rowStart = std::move(rowStart);
  std::vector<std::uint32_t>().swap(image.pixels);  // its memory given back
  return true;
}

Image paintFace(const CardGlyphs& glyphs, double brightness, const CardColours& colours) {
  Image face;
  paintFace(glyphs, brightness, colours, face);
  return face;
}

void paintFace(const CardGlyphs& glyphs, double brightness, const CardColours& colours,
               Image& face) {
  const int size = glyphs.size;
  face.width = face.height = size;
  // Every pixel is written below: storage of the same size is taken as it is.
  face.pixels.resize(std::size_t(size) * size);
  // A face packed before gives its runs' memory back (bytes() counts it).
  std::vector<std::uint32_t>().swap(face.packed);
  std::vector<std::uint32_t>().swap(face.rowStart);
  const Rgb label = rgb(glyphs.labelIsAm ? colours.am : colours.pm);
  const double radius = kCornerRadius * size / kCardUnits;
  std::uint32_t shades[256];  // one row's colour for each coverage of the number
  for (int y = 0; y < size; ++y) {
    const double t = (y + 0.5) / size;
    // the card's and the number's gradients, from the card's top (t = 0) to its bottom
    const Rgb card = mix(rgb(colours.cardTop), rgb(colours.cardBottom), t);
    const Rgb number = mix(rgb(colours.digitsTop), rgb(colours.digitsBottom), t);
    const double gap = gapCoverage(y, size);
    auto colour = [&](std::uint8_t numberCover, std::uint8_t labelCover) {
      Rgb c = mix(card, number, numberCover / 255.0);
      if (labelCover) c = mix(c, label, labelCover / 255.0);
      return mix(c, grey(0), gap);
    };
    for (int g = 0; g < 256; ++g)
      shades[g] = premultiplied(colour(std::uint8_t(g), 0), brightness, 1);
    const bool cornerRow = std::min(y, size - 1 - y) < radius;
    for (int x = 0; x < size; ++x) {
      const std::size_t i = std::size_t(y) * size + x;
      const std::uint8_t labelCover = glyphs.label.empty() ? 0 : glyphs.label[i];
      const bool corner = cornerRow && std::min(x, size - 1 - x) < radius;
      if (!labelCover && !corner) {
        face.pixels[i] = shades[glyphs.number[i]];
      } else {
        face.pixels[i] = premultiplied(colour(glyphs.number[i], labelCover), brightness,
                                       corner ? cardCoverage(x, y, size) : 1);
      }
    }
  }
}

void composeCard(const Image& oldFace, const Image& newFace, const FlipFrame& frame, RowSpan rows,
                 std::uint32_t* out, int stride) {
  const int size = newFace.height;
  const int half = size / 2;
  rows.top = std::max(rows.top, 0);
  rows.bottom = std::min(rows.bottom, size);
  // Two rows of a packed face, blended into a third: the under row is
  // unpacked straight into the output row, and blended there.
  std::vector<std::uint32_t> scratch;
  if (!oldFace.packed.empty() || !newFace.packed.empty()) {
    scratch.resize(2 * std::size_t(std::max(oldFace.width, newFace.width)));
  }
  for (int y = rows.top; y < rows.bottom; ++y) {
    std::uint32_t* row = out + std::size_t(y) * stride;
    if (y < half) {
      if (frame.phase == FlipFrame::Phase::kFolding && frame.oldUpper > 0) {
        blendSqueezedRow(oldFace, true, y, frame.oldUpper, newFace.row(y, row), row,
                         scratch.data());
      } else {
        copyRow(newFace, y, row);
      }
    } else if (frame.phase == FlipFrame::Phase::kDone) {
      copyRow(newFace, y, row);
    } else if (frame.phase == FlipFrame::Phase::kUnfolding && frame.newLower > 0) {
      blendSqueezedRow(newFace, false, y, frame.newLower, oldFace.row(y, row), row, scratch.data());
    } else {
      copyRow(oldFace, y, row);
    }
  }
}

}  // namespace tessaly::flipclock
