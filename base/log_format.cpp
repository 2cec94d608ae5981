#include "base/log_format.h"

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
  return fileSize > 0 && fileSize + lineSize > kLogLimit;
}

std::string hresultText(long hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr) & 0xffffffffUL);
  return text;
}

}  // namespace tessaly
