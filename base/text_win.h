// Conversions at the edges of the program. Inside, texts are UTF-8; Windows
// takes UTF-16, and a config.ini in code page 936 (as the first run writes it)
// holds that code page whatever the system's own code page is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

inline constexpr unsigned kTextCodePage = 936;

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);
// Characters code page 936 cannot hold come out as '?', never as a best-fit
// neighbour.
std::string utf8ToGbk(std::string_view utf8);
// The code page 936 form of a text, or nothing when that code page cannot hold
// every character of it exactly.
std::optional<std::string> utf8ToGbkExact(std::string_view utf8);
std::string gbkToUtf8(std::string_view gbk);

}  // namespace tessaly
