/*
 * Makes GDI fonts from a face name and sets them on controls.
 */
#include "ui/font_win.h"

#include "base/text_win.h"

namespace tessaly {

UniqueFont makeFont(std::string_view face, int height, int weight, BYTE charset) {
  LOGFONTW lf{};
  lf.lfHeight = -height;
  lf.lfWeight = weight;
  lf.lfCharSet = charset;
  lf.lfQuality = CLEARTYPE_QUALITY;
  const std::wstring wide = widen(face);
  // The zeroed struct keeps the last character null when a long name is cut.
  wcsncpy(lf.lfFaceName, wide.c_str(), LF_FACESIZE - 1);
  return UniqueFont(CreateFontIndirectW(&lf));
}

void setControlFont(HWND control, HFONT font) {
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace tessaly
