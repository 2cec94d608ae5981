// Conversions at the edges of the program. Inside, texts are UTF-8; Windows
// takes UTF-16, and config.ini and the registry hold code page 936 whatever the
// system's own code page is.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

inline constexpr unsigned kTextCodePage = 936;

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);
std::string utf8ToGbk(std::string_view utf8);
std::string gbkToUtf8(std::string_view gbk);

}  // namespace tessaly
