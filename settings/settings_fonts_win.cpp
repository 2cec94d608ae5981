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
  fonts.tabs = semibold.empty() ? makeFont(fallback, 15, FW_SEMIBOLD) : makeFont(semibold, 15);
  fonts.prompt = black.empty() ? makeFont(fallback, 24, FW_BLACK) : makeFont(black, 24, FW_BLACK);
  return fonts;
}

}  // namespace tessaly
