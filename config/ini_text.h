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
  Utf16Le,  // UTF-16 after its byte-order mark, as Notepad's "Unicode" saves it
  Utf16Be,  // the same, big endian ("Unicode big endian")
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing beyond U+10FFFF).
bool isUtf8(std::string_view bytes);

// True when the bytes are well-formed code page 936: ASCII, 0x80 (the euro
// sign) and pairs of a lead byte 0x81..0xFE and a trail byte 0x40..0xFE
// other than 0x7F.
bool isGbk(std::string_view bytes);

// Our keys as the file may spell them: in UTF-8 and in code page 936.
struct IniKeySpellings {
  std::span<const std::string_view> utf8;
  std::span<const std::string_view> gbk;
};

// A file's bytes as IniText reads them. Code page 936 and UTF-8 files are
// their own bytes; a UTF-16 file is its text in UTF-8, without the mark.
struct IniFileText {
  IniEncoding encoding = IniEncoding::Gbk;
  std::string text;
  // Why the file cannot be read, for the log; empty when it can.
  std::string problem;
  bool readable() const { return problem.empty(); }
};

// Decides a file's encoding. A byte-order mark decides it (UTF-8, UTF-16 LE
// or BE). Without one, only the entry lines of `section` count, so that a
// stray byte in a comment or another section changes nothing: a file whose
// entries name one of our keys in UTF-8 is UTF-8, in code page 936 is code
// page 936 (a file with neither is code page 936 when its entries are, else
// UTF-8), and then every one of its entries must be well-formed in it. A file
// that names our keys both ways, has an entry malformed in its encoding,
// holds a NUL byte without a UTF-16 mark, or is UTF-16 that does not decode
// cannot be read: what it says is not known for sure.
IniFileText decodeIniFile(std::string_view bytes, std::string_view section,
                          const IniKeySpellings& keys);

// The bytes of a file in `encoding` whose text (as decodeIniFile gives it)
// is `text`: UTF-16 gets its mark back and each line ending as it was.
std::string encodeIniFile(std::string_view text, IniEncoding encoding);

// Reads and edits the bytes as Windows' own profile functions would, so that a
// file edited by hand reads the same: section and key names
// match without regard to ASCII case, blanks around names and values do not
// count, a value wrapped in matching quotes loses them, a line that starts
// with ";" is a comment, and the first of repeated keys is the one read and
// changed. Lines end in CR LF, LF or CR alone (as old Mac editors save).
class IniText {
 public:
  explicit IniText(std::string bytes) : bytes_(std::move(bytes)) {}

  std::optional<std::string> get(std::string_view section, std::string_view key) const;
  // Rewrites the key's line; a new key goes after the section's last entry, a
  // new section at the end. Other lines keep their bytes; new lines take the
  // ending of the file's first line (CR LF in a file that has none yet).
  void set(std::string_view section, std::string_view key, std::string_view value);

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace tessaly
