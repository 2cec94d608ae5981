/*
 * Draws the time with GDI in three layers. The outer call reads the local time once, has the whole
 * face painted into a memory bitmap and copies that to the target in one step. The face painter
 * works out the geometry from the rectangle and hands each card to a helper, which draws the
 * background, the digits and then the fold over them.
 */
#include "clock/clock_face_win.h"

#include <algorithm>
#include <string>

#include "app/handles_win.h"
#include "ui/font_win.h"

namespace tessaly {

namespace {

constexpr COLORREF kCardColour = RGB(0x26, 0x27, 0x29);

// The page's brightness filter, roughly: 100 is the plain colour.
COLORREF dimmed(int value, int brightness) {
  // Brightness is held to 10-150 and the result to 0-255: a value of 255 gives 127 at 50, and
  // stays 255 at 150, where the product is 382.
  const int level = std::clamp(value * std::clamp(brightness, 10, 150) / 100, 0, 255);
  return RGB(level, level, level);
}

int shownHour(int hour, const AppSettings& settings) {
  if (settings.hourMode != kHour12) return hour;
  // Midnight and noon both leave 0 and show as 12; 13 shows as 1.
  const int h = hour % 12;
  return h == 0 ? 12 : h;
}

void paintCard(HDC dc, const RECT& card, const std::wstring& digits, HFONT font, int brightness) {
  const int side = static_cast<int>(card.bottom - card.top);
  const int corner = std::max(2, side / 10);
  UniqueGdiObject brush(CreateSolidBrush(kCardColour));
  {
    SelectedObject fill(dc, brush.get());
    SelectedObject pen(dc, GetStockObject(NULL_PEN));
    // With a null pen GDI draws the shape one pixel smaller each way, hence the + 1.
    RoundRect(dc, card.left, card.top, card.right + 1, card.bottom + 1, corner, corner);
  }
  SelectedObject selectFont(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, dimmed(255, brightness));
  RECT text = card;
  DrawTextW(dc, digits.c_str(), static_cast<int>(digits.size()), &text,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The fold of the flip card.
  const int middle = static_cast<int>((card.top + card.bottom) / 2);
  RECT fold{card.left, middle, card.right, middle + std::max(1, side / 60)};
  FillRect(dc, &fold, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

}  // namespace

void paintClockFace(HDC dc, const RECT& area, const SYSTEMTIME& time, const AppSettings& settings) {
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  // Two square-ish cards with a gap of a tenth of a card between them,
  // centred, as large as the area allows.
  const int cardSide = std::min(width * 10 / 21 * 9 / 10, height * 8 / 10);
  if (cardSide <= 0) return;
  // At 1920x1080 the width allows 822 and the height 864, so the cards are 822 wide, the gap 82
  // and the left margin 97.
  const int gap = std::max(1, cardSide / 10);
  const int left = area.left + (width - 2 * cardSide - gap) / 2;
  const int top = area.top + (height - cardSide) / 2;
  UniqueFont font = makeFont("Arial", cardSide * 6 / 10, FW_BOLD, DEFAULT_CHARSET);
  auto twoDigits = [](int n) {
    return std::wstring{static_cast<wchar_t>(L'0' + n / 10 % 10),
                        static_cast<wchar_t>(L'0' + n % 10)};
  };
  paintCard(dc, {left, top, left + cardSide, top + cardSide},
            twoDigits(shownHour(time.wHour, settings)), font.get(), settings.brightness);
  const int right = left + cardSide + gap;
  paintCard(dc, {right, top, right + cardSide, top + cardSide}, twoDigits(time.wMinute), font.get(),
            settings.brightness);
}

WORD paintClockFaceNow(HDC dc, const RECT& area, const AppSettings& settings) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  UniqueDc memory(CreateCompatibleDC(dc));
  // Made from the target DC: a fresh memory DC holds a monochrome bitmap, and one compatible with
  // it would lose the colours.
  UniqueGdiObject bitmap(CreateCompatibleBitmap(dc, width, height));
  if (!memory || !bitmap) {
    paintClockFace(dc, area, now, settings);
    return now.wMinute;
  }
  // Declared after both owners, so destroyed before them; GDI does not delete a bitmap still
  // selected into a DC.
  SelectedObject select(memory.get(), bitmap.get());
  paintClockFace(memory.get(), {0, 0, width, height}, now, settings);
  BitBlt(dc, area.left, area.top, width, height, memory.get(), 0, 0, SRCCOPY);
  return now.wMinute;
}

}  // namespace tessaly
