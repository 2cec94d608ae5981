/*
 * Turns events into log text and decides when the file is full, touching neither file nor clock.
 * LogRepeats holds repeats back and hands out the texts to write, which formatLogLine then stamps.
 * logNeedsRotation takes the size of such a finished line.
 */
#include "base/log_format.h"

#include <algorithm>
#include <cstdio>

namespace tessaly {

std::string formatLogLine(const LogTime& at, std::string_view text) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", at.year, at.month, at.day,
                at.hour, at.minute, at.second);
  std::string line(stamp);
  line.reserve(line.size() + text.size() + 2);
  for (const char c : text) line.push_back(c == '\r' || c == '\n' ? ' ' : c);
  line.append("\r\n");
  return line;
}

bool logNeedsRotation(std::uint64_t fileSize, std::size_t lineSize) {
  // A line that lands exactly on the limit still fits: 1,048,500 bytes take 76 more, but not 77.
  return fileSize > 0 && fileSize + lineSize > kLogLimit;
}

std::vector<std::string> LogRepeats::take(std::string_view text) {
  if (any_ && text == last_) {
    ++repeats_;
    return {};
  }
  std::vector<std::string> out;
  // end() quotes last_, so it must run before the new text replaces it.
  if (auto owed = end()) out.push_back(std::move(*owed));
  out.emplace_back(text);
  last_ = text;
  any_ = true;
  return out;
}

std::optional<std::string> LogRepeats::end() {
  const std::uint64_t count = repeats_;
  repeats_ = 0;
  any_ = false;
  if (count == 0) return std::nullopt;
  // Its beginning, cut between two UTF-8 characters.
  std::size_t cut = std::min<std::size_t>(last_.size(), 80);
  // Steps back while the first byte left out continues a character: one occupying bytes 79 to 81
  // moves the cut from 80 to 79.
  while (cut > 0 && cut < last_.size() && (static_cast<unsigned char>(last_[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return "(the line above repeated " + std::to_string(count) +
         (count == 1 ? " more time: \"" : " more times: \"") + last_.substr(0, cut) + "\")";
}

std::string droppedLinesText(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " log line was" : " log lines were") +
         " dropped: the log could not keep up";
}

std::string hresultText(long hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr) & 0xffffffffUL);
  return text;
}

}  // namespace tessaly
