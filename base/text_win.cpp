#include "base/text_win.h"

#include <windows.h>

namespace tessaly {

namespace {

std::wstring toWide(unsigned codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int n =
      MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  }
  return out;
}

std::string fromWide(unsigned codePage, std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
  }
  return out;
}

}  // namespace

std::wstring widen(std::string_view utf8) {
  return toWide(CP_UTF8, utf8);
}
std::string narrow(std::wstring_view wide) {
  return fromWide(CP_UTF8, wide);
}
std::string utf8ToGbk(std::string_view utf8) {
  return fromWide(kTextCodePage, widen(utf8));
}
std::string gbkToUtf8(std::string_view gbk) {
  return narrow(toWide(kTextCodePage, gbk));
}

}  // namespace tessaly
