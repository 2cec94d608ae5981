#include "config/ini_text.h"

#include <cstdint>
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

std::vector<Line> linesOf(std::string_view bytes) {
  std::vector<Line> out;
  std::size_t i = bytes.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
  while (i < bytes.size()) {
    const std::size_t lf = bytes.find('\n', i);
    const std::size_t stop = lf == std::string_view::npos ? bytes.size() : lf;
    const std::size_t end = stop > i && bytes[stop - 1] == '\r' ? stop - 1 : stop;
    out.push_back({i, end, lf == std::string_view::npos ? bytes.size() : lf + 1});
    i = out.back().next;
  }
  return out;
}

// The section a line opens, if it opens one.
std::optional<std::string_view> sectionOf(std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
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
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Entry{trim(text.substr(0, eq)), trim(text.substr(eq + 1))};
}

struct Found {
  bool sectionSeen = false;
  std::size_t afterLastEntry = 0;  // where a new key of the section goes
  std::optional<Line> line;        // the key's own line
};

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
    found.afterLastEntry = line.next;
    if (!found.line && sameName(entry->key, key)) found.line = line;
  }
  return found;
}

std::string_view lineEndingOf(std::string_view bytes) {
  const std::size_t lf = bytes.find('\n');
  if (lf == std::string_view::npos) return "\r\n";
  return lf > 0 && bytes[lf - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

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
    if (i + more >= bytes.size()) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += more + 1;
  }
  return true;
}

IniEncoding detectIniEncoding(std::string_view bytes, std::span<const std::string_view> utf8Keys) {
  if (bytes.substr(0, kBom.size()) == kBom) return IniEncoding::Utf8Bom;
  if (!isUtf8(bytes)) return IniEncoding::Gbk;
  for (const std::string_view key : utf8Keys) {
    if (bytes.find(key) != std::string_view::npos) return IniEncoding::Utf8;
  }
  return IniEncoding::Gbk;
}

std::optional<std::string> IniText::get(std::string_view section, std::string_view key) const {
  const Found found = find(bytes_, section, key);
  if (!found.line) return std::nullopt;
  const std::string_view text =
      std::string_view(bytes_).substr(found.line->begin, found.line->end - found.line->begin);
  std::string_view value = entryOf(text)->value;
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

void IniText::set(std::string_view section, std::string_view key, std::string_view value) {
  std::string entry(key);
  entry.push_back('=');
  entry.append(value);
  const Found found = find(bytes_, section, key);
  if (found.line) {
    bytes_.replace(found.line->begin, found.line->end - found.line->begin, entry);
    return;
  }
  const std::string ending(lineEndingOf(bytes_));
  if (found.sectionSeen) {
    std::size_t at = found.afterLastEntry;
    // The last line of the file may have no ending of its own.
    std::string insert;
    if (at == bytes_.size() && !bytes_.empty() && bytes_.back() != '\n') insert = ending;
    insert += entry + ending;
    bytes_.insert(at, insert);
    return;
  }
  if (!bytes_.empty() && bytes_.back() != '\n' && bytes_ != kBom) bytes_ += ending;
  bytes_ += "[";
  bytes_.append(section);
  bytes_ += "]" + ending + entry + ending;
}

}  // namespace tessaly
