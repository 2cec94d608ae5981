// config.ini's text as bytes: which encoding it is in, the value of a key,
// and a key changed in place with every other byte left as it was. Keys and
// values here are in the file's own encoding; the caller converts.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessaly {

enum class IniEncoding {
  Gbk,      // code page 936, as the first run writes it
  Utf8,     // UTF-8 without a byte-order mark, as Notepad saves it
  Utf8Bom,  // UTF-8 after a byte-order mark
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing beyond U+10FFFF).
bool isUtf8(std::string_view bytes);

// A file is UTF-8 when it begins with the byte-order mark, or when its bytes
// are valid UTF-8 and spell one of `utf8Keys` in it; anything else (an empty
// file, plain ASCII, code page 936 text) is code page 936.
IniEncoding detectIniEncoding(std::string_view bytes, std::span<const std::string_view> utf8Keys);

// Reads and edits the bytes as the profile functions do: section and key names
// match without regard to ASCII case, blanks around names and values do not
// count, a value wrapped in matching quotes loses them, a line that starts
// with ";" is a comment, and the first of repeated keys is the one read and
// changed.
class IniText {
 public:
  explicit IniText(std::string bytes) : bytes_(std::move(bytes)) {}

  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // Rewrites the key's line; a new key goes after the section's last entry, a
  // new section at the end. Other lines keep their bytes; new lines take the
  // file's line ending (CR LF in a file that has none yet).
  void set(std::string_view section, std::string_view key, std::string_view value);

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace tessaly
