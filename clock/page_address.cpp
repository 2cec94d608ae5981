/*
 * Builds the strings for the web view from plain text, without touching files or windows.
 */
#include "clock/page_address.h"

namespace tessaly {

std::string encodePageAddress(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    // Unsigned, since a negative char from a UTF-8 byte would index kHex out of range.
    const auto byte = static_cast<unsigned char>(c);
    const bool kept =
        byte >= 0x21 && byte <= 0x7E && byte != '#' && byte != '%' && byte != '&' && byte != '+';
    if (kept) {
      out += c;
    } else {
      out += '%';
      // High half first: a space, 0x20, becomes %20.
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string pageAddressOf(std::string_view pagePath) {
  // The prefix passes through unchanged, as colons and slashes are kept.
  return encodePageAddress(std::string("file:///").append(pagePath));
}

std::string userDataFolderFor(std::string_view tempDirectory, std::string_view runDirectory) {
  if (tempDirectory.empty()) return std::string(runDirectory).append("\\EdgeViewCache");
  return std::string(tempDirectory).append("EdgeViewCache");
}

std::string dataFolderOnDesktop(std::string_view shared, std::string_view desktop) {
  constexpr std::string_view kDefault = "default";
  // Equal lengths keep kDefault[i] in range below; ASCII case is folded, so "Default" matches too.
  bool isDefault = desktop.size() == kDefault.size();
  for (std::size_t i = 0; isDefault && i < desktop.size(); ++i) {
    const char c = desktop[i];
    isDefault = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == kDefault[i];
  }
  if (desktop.empty() || isDefault) return std::string(shared);
  return std::string(shared).append("-OtherDesktop");
}

std::string cursorScript(bool shown) {
  // Where the page has no showCursor, the && stops before the call, which would throw.
  return std::string("window.showCursor&&showCursor(") + (shown ? "true" : "false") + ")";
}

}  // namespace tessaly
