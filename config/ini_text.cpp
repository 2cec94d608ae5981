/*
 * Turns the raw bytes of an INI file into text with a known encoding, looks up and changes single
 * entries in that text, and turns it back into bytes. Decoding comes first and reports either an
 * encoding or a problem; that same encoding is needed to write the text back. UTF-16 is converted
 * to UTF-8 and loses its mark, while other bytes are kept as they are, so code page 936 text stays
 * in that code page and keys must be passed in the text's own encoding. Lookup and editing share
 * one scan, run afresh on each call, so no offset outlives an edit.
 */
#include "config/ini_text.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tessaly {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Folds only the bytes 'A' to 'Z', without asking the locale; any other byte must match exactly.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// One line: where its text starts and ends (without the ending) and where the
// next line starts.
struct Line {
  std::size_t begin;
  std::size_t end;
  std::size_t next;
};

// A line ends at CR LF, LF or a CR alone. Neither byte is ever part of a
// code page 936 pair or a UTF-8 sequence.
std::vector<Line> linesOf(std::string_view bytes) {
  std::vector<Line> out;
  // A leading mark is stepped over, as otherwise a "[MAIN]" right behind it would not begin with
  // '['. Offsets still count from the true start of the bytes, so an edit can use them directly.
  std::size_t i = bytes.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
  while (i < bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      // A last line without an ending has next equal to end. Bytes that do finish with an ending
      // give no extra empty line.
      out.push_back({i, bytes.size(), bytes.size()});
      break;
    }
    const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
    out.push_back({i, end, end + (crlf ? 2 : 1)});
    i = out.back().next;
  }
  return out;
}

// The section a line opens, if it opens one.
std::optional<std::string_view> sectionOf(std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  // Without a closing bracket the rest of the line is the name, so "[MAIN" still opens MAIN.
  if (close == std::string_view::npos) return trim(line.substr(1));
  return trim(line.substr(1, close - 1));
}

// A line's key and value, if it is an entry.
struct Entry {
  std::string_view key;
  std::string_view value;
};
std::optional<Entry> entryOf(std::string_view line) {
  const std::string_view text = trim(line);
  if (text.empty() || text.front() == ';' || text.front() == '[') return std::nullopt;
  // The first '=' splits the line: "a=b=c" is key a with value "b=c", and "a=" is an entry with an
  // empty value.
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Entry{trim(text.substr(0, eq)), trim(text.substr(eq + 1))};
}

struct Found {
  bool sectionSeen = false;
  std::size_t afterLastEntry = 0;  // where a new key of the section goes
  std::optional<Line> line;        // the key's own line
};

// Scans the whole text once for both reading and writing. Sections of the same name count as one,
// and the first line with the key wins, so get and set agree on which duplicate they mean. When
// the key is missing, sectionSeen tells set whether it can insert or must append a new section.
Found find(std::string_view bytes, std::string_view section, std::string_view key) {
  Found found;
  bool inSection = false;
  for (const Line& line : linesOf(bytes)) {
    const std::string_view text = bytes.substr(line.begin, line.end - line.begin);
    if (const auto name = sectionOf(text)) {
      inSection = sameName(*name, section);
      if (inSection && !found.sectionSeen) {
        found.sectionSeen = true;
        found.afterLastEntry = line.next;
      }
      continue;
    }
    if (!inSection) continue;
    const auto entry = entryOf(text);
    if (!entry) continue;
    // Follows the last entry rather than the section's end, so blank lines and comments below it
    // stay below a new key. In "[A]\nx=1\n\n[B]\n" it moves from 4 to 8, ahead of the blank line.
    found.afterLastEntry = line.next;
    if (!found.line && sameName(entry->key, key)) found.line = line;
  }
  return found;
}

// The first ending found stands for the whole text, so that added lines match it; text without one
// gets CR LF.
std::string_view lineEndingOf(std::string_view bytes) {
  const std::size_t end = bytes.find_first_of("\r\n");
  if (end == std::string_view::npos) return "\r\n";
  if (bytes[end] == '\n') return "\n";
  return end + 1 < bytes.size() && bytes[end + 1] == '\n' ? "\r\n" : "\r";
}

bool endsLine(char c) {
  return c == '\r' || c == '\n';
}

// UTF-16 code units (after the mark) as UTF-8; nothing for an odd length or
// a surrogate without its partner.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  auto unitAt = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? static_cast<std::uint32_t>((a << 8) | b)
                     : static_cast<std::uint32_t>((b << 8) | a);
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    std::uint32_t cp = unitAt(i);
    // A valid pair is consumed whole further down, so a low surrogate met here has no high one
    // before it.
    if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return std::nullopt;
      const std::uint32_t low = unitAt(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// Well-formed UTF-8 as UTF-16 code units; a malformed byte (which
// decodeIniFile never lets through, but a caller might) becomes U+FFFD.
std::string utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  auto put = [&](std::uint32_t unit) {
    const char hi = static_cast<char>(unit >> 8);
    const char lo = static_cast<char>(unit & 0xFF);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Only a first guess from the lead byte: a stray 0x80 gets 2 here and is then refused by
    // isUtf8, as is a sequence cut off by the end of the text.
    std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (!isUtf8(text.substr(i, length)) || i + length > text.size()) {
      put(0xFFFD);
      // Skips one byte, not the guessed length, so a good character right after a bad byte
      // survives.
      ++i;
      continue;
    }
    std::uint32_t cp = length == 1   ? b
                       : length == 2 ? (b & 0x1Fu)
                       : length == 3 ? (b & 0x0Fu)
                                     : (b & 0x07u);
    for (std::size_t k = 1; k < length; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    if (cp >= 0x10000) {
      // The reverse of the split in utf16ToUtf8: 0x1F600 less 0x10000 is 0xF600, which gives D83D
      // and DE00.
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
    i += length;
  }
  return out;
}

bool oneOf(std::string_view key, std::span<const std::string_view> names) {
  for (const std::string_view name : names) {
    if (sameName(key, name)) return true;
  }
  return false;
}

// The entry lines of `section`, which alone decide a file's encoding.
std::vector<std::string_view> entriesOf(std::string_view bytes, std::string_view section) {
  std::vector<std::string_view> out;
  bool inSection = false;
  for (const Line& line : linesOf(bytes)) {
    const std::string_view text = bytes.substr(line.begin, line.end - line.begin);
    if (const auto name = sectionOf(text)) {
      inSection = sameName(*name, section);
      continue;
    }
    if (inSection && entryOf(text)) out.push_back(text);
  }
  return out;
}

}  // namespace

// Strict check: overlong forms, surrogates, values above 0x10FFFF and cut sequences all fail.
// Empty input passes, and so does plain ASCII.
bool isUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t more = 0;
    std::uint32_t cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      more = 1;
      cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2;
      cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3;
      cp = b & 0x07u;
    } else {
      return false;
    }
    // The last byte needed is at i + more, so the loop below never reads past the end.
    if (i + more >= bytes.size()) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    // Two-byte forms need no test, since leads C0 and C1 were refused above. E0 80 80 would give 0
    // and ED A0 80 would give 0xD800; both are caught here.
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += more + 1;
  }
  return true;
}

// Checks only the shape of the byte pairs, not whether each pair is an assigned character. UTF-8
// text can pass too: E4 BD A0 E5 A5 BD, two characters in UTF-8, also reads as three pairs. That
// is why decodeIniFile looks at the key names before it relies on this.
bool isGbk(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b <= 0x80) continue;
    if (b == 0xFF || i + 1 >= bytes.size()) return false;
    const auto trail = static_cast<unsigned char>(bytes[++i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
  }
  return true;
}

// Goes from sure signs to weaker ones: a UTF-16 mark, a UTF-8 mark, then the spelling of known
// keys, and last the shape of the bytes. When problem is set, the text must not be taken as
// decoded: it may be empty or the raw bytes.
IniFileText decodeIniFile(std::string_view bytes, std::string_view section,
                          const IniKeySpellings& keys) {
  IniFileText file;
  const bool le = bytes.substr(0, 2) == "\xFF\xFE";
  if (le || bytes.substr(0, 2) == "\xFE\xFF") {
    file.encoding = le ? IniEncoding::Utf16Le : IniEncoding::Utf16Be;
    if (auto text = utf16ToUtf8(bytes.substr(2), !le)) {
      file.text = std::move(*text);
    } else {
      file.problem = "its UTF-16 text does not decode (a cut or unpaired unit)";
    }
    return file;
  }
  file.text = std::string(bytes);
  if (bytes.substr(0, kBom.size()) == kBom) {
    file.encoding = IniEncoding::Utf8Bom;
  } else if (bytes.find('\0') != std::string_view::npos) {
    file.problem = "it holds NUL bytes without a UTF-16 byte-order mark";
    return file;
  } else {
    bool utf8Named = false;
    bool gbkNamed = false;
    bool allGbk = true;
    for (const std::string_view line : entriesOf(bytes, section)) {
      const std::string_view key = entryOf(line)->key;
      // A key spelled the same in both lists says nothing about the encoding, so only a match in
      // one list alone counts.
      const bool asUtf8 = oneOf(key, keys.utf8);
      const bool asGbk = oneOf(key, keys.gbk);
      utf8Named = utf8Named || (asUtf8 && !asGbk);
      gbkNamed = gbkNamed || (asGbk && !asUtf8);
      allGbk = allGbk && isGbk(line);
    }
    if (utf8Named && gbkNamed) {
      file.problem = "its keys are written both in UTF-8 and in code page 936";
      return file;
    }
    // Key names decide first. Without them UTF-8 is chosen only if some entry cannot be code page
    // 936, so a file of plain ASCII counts as code page 936.
    file.encoding = utf8Named || (!gbkNamed && !allGbk) ? IniEncoding::Utf8 : IniEncoding::Gbk;
  }
  const bool gbk = file.encoding == IniEncoding::Gbk;
  // The choice may rest on a single key, so every entry of the section is now held to it, also
  // after a UTF-8 mark. Other sections and comments are not checked.
  for (const std::string_view line : entriesOf(bytes, section)) {
    if (gbk ? isGbk(line) : isUtf8(line)) continue;
    file.problem = std::string("an entry of [") + std::string(section) + "] is not " +
                   (gbk ? "code page 936" : "UTF-8") + " like the rest of the file";
    return file;
  }
  return file;
}

// Puts back the UTF-16 mark that decoding removed. The other encodings go out unchanged; a UTF-8
// mark is still at the front of the text.
std::string encodeIniFile(std::string_view text, IniEncoding encoding) {
  switch (encoding) {
    case IniEncoding::Utf16Le:
      return "\xFF\xFE" + utf8ToUtf16(text, false);
    case IniEncoding::Utf16Be:
      return "\xFE\xFF" + utf8ToUtf16(text, true);
    default:
      return std::string(text);
  }
}

// An absent key gives nothing, while "key=" gives an empty string.
std::optional<std::string> IniText::get(std::string_view section, std::string_view key) const {
  const Found found = find(bytes_, section, key);
  if (!found.line) return std::nullopt;
  const std::string_view text =
      std::string_view(bytes_).substr(found.line->begin, found.line->end - found.line->begin);
  std::string_view value = entryOf(text)->value;
  // One matching pair of quotes is removed after trimming, so blanks inside them are kept. The
  // size test leaves a lone quote as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// Changes one line and leaves the rest of the text byte for byte. The value is written as given,
// with no quotes added.
void IniText::set(std::string_view section, std::string_view key, std::string_view value) {
  std::string entry(key);
  entry.push_back('=');
  entry.append(value);
  const Found found = find(bytes_, section, key);
  if (found.line) {
    // The line's own ending lies outside this range and stays, but indentation and the old
    // spelling of the key are replaced.
    bytes_.replace(found.line->begin, found.line->end - found.line->begin, entry);
    return;
  }
  const std::string ending(lineEndingOf(bytes_));
  if (found.sectionSeen) {
    std::size_t at = found.afterLastEntry;
    // The last line of the file may have no ending of its own.
    std::string insert;
    // With "[A]\nx=1" and a new y=2, the inserted text is "\ny=2\n"; without the leading ending
    // the result would be "x=1y=2".
    if (at == bytes_.size() && !bytes_.empty() && !endsLine(bytes_.back())) insert = ending;
    insert += entry + ending;
    bytes_.insert(at, insert);
    return;
  }
  // Text that is empty or only a byte-order mark gets no ending first, so the new section starts
  // on the first line.
  if (!bytes_.empty() && !endsLine(bytes_.back()) && bytes_ != kBom) bytes_ += ending;
  bytes_ += "[";
  bytes_.append(section);
  bytes_ += "]" + ending + entry + ending;
}

}  // namespace tessaly
