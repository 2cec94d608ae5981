#include "nativeclock/card_face_win.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tessaly {

namespace {

// The page draws bold 660-unit Arial for the number and 80 units for the
// label, centred on their points with the "middle" baseline, which in the
// browser puts the alphabetic baseline 0.2758 of the font size below the point.
constexpr double kNumberFont = 660;
constexpr double kLabelFont = 80;
constexpr double kMiddleToBaseline = 182.0 / 660.0;
constexpr double kLabelX = 100;
constexpr double kAmY = -264;
constexpr double kPmY = 264;

// Bold Arial, or a face with Arial's metrics where Arial is missing: the
// system's own substitute for a missing face can be any face of the locale
// (under Wine it is a Chinese face with other digits and other metrics).
UniqueFont cardFont(HDC dc, int pixels) {
  UniqueFont font;
  for (const wchar_t* face : {L"Arial", L"Liberation Sans", L"Arimo"}) {
    font.reset(CreateFontW(-pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                           VARIABLE_PITCH | FF_SWISS, face));
    if (!font || !dc) break;
    wchar_t got[LF_FACESIZE] = {};
    const HGDIOBJ old = SelectObject(dc, font.get());
    GetTextFaceW(dc, LF_FACESIZE, got);
    SelectObject(dc, old);
    if (_wcsicmp(got, face) == 0) break;
  }
  return font;
}

std::wstring wide(const std::string& ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

}  // namespace

bool DibSurface::make(int squareSize) {
  release();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = squareSize;
  info.bmiHeader.biHeight = -squareSize;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
  dc.reset(CreateCompatibleDC(nullptr));
  if (!bitmap || !dc || !pixels) {
    release();
    return false;
  }
  previous = SelectObject(dc.get(), bitmap.get());
  bits = static_cast<std::uint32_t*>(pixels);
  size = squareSize;
  return true;
}

void DibSurface::release() {
  // The bitmap is deselected before it is deleted: GDI refuses to delete one
  // that a DC still holds.
  if (dc && previous) SelectObject(dc.get(), previous);
  previous = nullptr;
  dc.reset();
  bitmap.reset();
  bits = nullptr;
  size = 0;
}

void CardFacePainter::release() {
  glyphs_.release();
  numberFont_.reset();
  labelFont_.reset();
  fontSize_ = 0;
  masks_ = {};
}

flipclock::Image CardFacePainter::face(const flipclock::CardValue& value, int size,
                                       double brightness, bool twelveHour,
                                       const flipclock::CardColours& colours) {
  flipclock::Image face;
  paint(value, size, brightness, twelveHour, colours, face);
  return face;
}

void CardFacePainter::paint(const flipclock::CardValue& value, int size, double brightness,
                            bool twelveHour, const flipclock::CardColours& colours,
                            flipclock::Image& face) {
  const double unit = size / flipclock::kCardUnits;
  const int numberPx = static_cast<int>(std::lround(kNumberFont * unit));
  if (fontSize_ != size || glyphs_.size != size) {
    fontSize_ = size;
    glyphs_.make(size);
    numberFont_ = cardFont(glyphs_.dc.get(), numberPx);
    labelFont_ =
        cardFont(glyphs_.dc.get(), std::max(1, static_cast<int>(std::lround(kLabelFont * unit))));
  }
  const std::size_t count = std::size_t(size) * size;
  // The masks keep their storage from face to face.
  flipclock::CardGlyphs& glyphs = masks_;
  glyphs.size = size;
  glyphs.label.clear();
  glyphs.labelIsAm = true;
  if (!glyphs_.bits) {
    glyphs.number.assign(count, 0);
    flipclock::paintFace(glyphs, brightness, colours, face);
    return;
  }
  HDC dc = glyphs_.dc.get();
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  SetTextAlign(dc, TA_CENTER | TA_BASELINE | TA_NOUPDATECP);
  // White text on black; any channel of the result is the glyph's coverage.
  auto render = [&](HFONT font, const std::string& text, double x, double y, double fontUnits,
                    std::vector<std::uint8_t>& mask) {
    std::fill(glyphs_.bits, glyphs_.bits + count, 0u);
    const HGDIOBJ old = SelectObject(dc, font);
    const std::wstring w = wide(text);
    const int baseline =
        static_cast<int>(std::lround((y + 400 + kMiddleToBaseline * fontUnits) * unit));
    TextOutW(dc, static_cast<int>(std::lround(x * unit)), baseline, w.c_str(),
             static_cast<int>(w.size()));
    SelectObject(dc, old);
    GdiFlush();
    mask.resize(count);
    for (std::size_t i = 0; i < count; ++i)
      mask[i] = static_cast<std::uint8_t>(glyphs_.bits[i] >> 8);
  };
  render(numberFont_.get(), value.text, 400, 0, kNumberFont, glyphs.number);
  if (twelveHour && !value.label.empty()) {
    glyphs.labelIsAm = value.label == "AM";
    render(labelFont_.get(), value.label, kLabelX, glyphs.labelIsAm ? kAmY : kPmY, kLabelFont,
           glyphs.label);
  }
  flipclock::paintFace(glyphs, brightness, colours, face);
}

}  // namespace tessaly
