/*
 * Picks the settings fonts by asking GDI which faces exist, and draws the close picture in memory.
 * SettingsFonts::make() passes its candidates, best first, to firstInstalledFace(), which tries
 * each through fontFaceInstalled() and stops at the first hit. An empty result moves make() on to
 * the regular face with the weight set explicitly. No state is kept between calls; the caller owns
 * the fonts and the bitmap returned.
 */
#include "settings/settings_fonts_win.h"

#include "base/text_win.h"
#include "ui/font_win.h"

namespace tessaly {

namespace {
int CALLBACK foundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}
}  // namespace

bool fontFaceInstalled(std::string_view face) {
  const std::wstring wide = widen(face);
  // GDI takes an empty face name to mean every family, so it would always be found. LF_FACESIZE
  // counts the terminator: 31 UTF-16 units fit, and a longer name would be cut and could match
  // another face.
  if (face.empty() || wide.size() >= LF_FACESIZE) return false;
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(lf.lfFaceName, wide.c_str(), LF_FACESIZE - 1);
  bool found = false;
  ScreenDc dc;
  EnumFontFamiliesExW(dc.get(), &lf, &foundFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

std::string firstInstalledFace(std::initializer_list<std::string_view> faces) {
  for (std::string_view face : faces) {
    if (fontFaceInstalled(face)) return std::string(face);
  }
  return {};
}

SettingsFonts SettingsFonts::make() {
  // The Chinese and the English name of the same family: either may be the
  // one a system lists.
  const std::string regular = firstInstalledFace({"微软雅黑", "Microsoft YaHei"});
  const std::string semibold =
      firstInstalledFace({"微软雅黑 Semibold", "Microsoft YaHei Semibold"});
  const std::string black = firstInstalledFace({"微软雅黑 Black", "Microsoft YaHei Black"});
  // Without any of them, a face the system picks for Chinese text.
  const std::string fallback = regular.empty() ? firstInstalledFace({"SimSun", "宋体"}) : regular;

  SettingsFonts fonts;
  fonts.text = makeFont(fallback, 14);
  fonts.title = makeFont(fallback, 17, FW_BOLD);
  // The Semibold family carries its weight in its name; only the fallback has to ask for one.
  fonts.tabs = semibold.empty() ? makeFont(fallback, 15, FW_SEMIBOLD) : makeFont(semibold, 15);
  fonts.prompt = black.empty() ? makeFont(fallback, 24, FW_BLACK) : makeFont(black, 24, FW_BLACK);
  return fonts;
}

// The close button's picture: a red cross on a white rounded square, drawn
// large and scaled down with averaging for smooth edges.
UniqueGdiObject makeClosePicture(int size) {
  constexpr int kScale = 4;
  const int big = size * kScale;
  ScreenDc screen;
  UniqueDc large(CreateCompatibleDC(screen.get()));
  UniqueDc small(CreateCompatibleDC(screen.get()));
  // Made from the screen's DC, as a new memory DC holds a monochrome bitmap and would give a
  // picture without colour.
  UniqueGdiObject largeBitmap(CreateCompatibleBitmap(screen.get(), big, big));
  UniqueGdiObject picture(CreateCompatibleBitmap(screen.get(), size, size));
  if (!large || !small || !largeBitmap || !picture) return {};
  {
    SelectedObject selectLarge(large.get(), largeBitmap.get());
    RECT all{0, 0, big, big};
    FillRect(large.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    UniqueGdiObject border(CreatePen(PS_SOLID, kScale, RGB(226, 222, 232)));
    {
      SelectedObject pen(large.get(), border.get());
      SelectedObject fill(large.get(), GetStockObject(WHITE_BRUSH));
      RoundRect(large.get(), kScale, kScale, big - kScale, big - kScale, big / 3, big / 3);
    }
    LOGBRUSH red{BS_SOLID, RGB(232, 17, 35), 0};
    UniqueGdiObject cross(
        ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, 2 * kScale + 2, &red, 0, nullptr));
    {
      SelectedObject pen(large.get(), cross.get());
      // For size 24, big is 96, a is 30 and b is 66: the cross spans 7.5 to 16.5 in the finished
      // picture, its 10-pixel pen becoming 2.5.
      const int a = big * 32 / 100;
      const int b = big - a;
      MoveToEx(large.get(), a, a, nullptr);
      LineTo(large.get(), b, b);
      MoveToEx(large.get(), b, a, nullptr);
      LineTo(large.get(), a, b);
    }
    SelectedObject selectSmall(small.get(), picture.get());
    SetStretchBltMode(small.get(), HALFTONE);
    // HALFTONE does the averaging, and GDI requires the brush origin to be set again after
    // choosing it.
    SetBrushOrgEx(small.get(), 0, 0, nullptr);
    StretchBlt(small.get(), 0, 0, size, size, large.get(), 0, 0, big, big, SRCCOPY);
  }
  return picture;
}

}  // namespace tessaly
