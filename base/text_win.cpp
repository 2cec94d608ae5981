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

// `lossy`, when given, tells whether a character had no exact form. UTF-8
// takes neither the flag nor the question (the call fails with them).
std::string fromWide(unsigned codePage, std::wstring_view wide, BOOL* lossy = nullptr) {
  if (wide.empty()) return {};
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int n = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, lossy);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) {
    WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, lossy);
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
std::optional<std::string> utf8ToGbkExact(std::string_view utf8) {
  const std::wstring wide = widen(utf8);
  // Text that was not UTF-8 came through as U+FFFD, which code page 936 lacks.
  BOOL lossy = FALSE;
  std::string out = fromWide(kTextCodePage, wide, &lossy);
  if (lossy || (!wide.empty() && out.empty())) return std::nullopt;
  return out;
}
std::string gbkToUtf8(std::string_view gbk) {
  return narrow(toWide(kTextCodePage, gbk));
}

}  // namespace tessaly
