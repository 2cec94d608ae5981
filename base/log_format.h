// The form of tessaly.log's lines and when the file starts anew; the Windows
// side (log_win.h) only adds the clock and the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaly {

// At this size tessaly.log is renamed tessaly.old.log (replacing the older
// one) and a new file starts: the two together stay near 2 MiB.
inline constexpr std::uint64_t kLogLimit = 1024 * 1024;

struct LogTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// "2026-12-16 09:05:03 text\r\n". A line break inside `text` becomes a space,
// so that each event stays one line.
std::string formatLogLine(const LogTime& at, std::string_view text);

// Whether a file of `fileSize` bytes is renamed before `lineSize` more are
// written: when the line would take it past the limit. An empty file takes
// any line, however long.
bool logNeedsRotation(std::uint64_t fileSize, std::size_t lineSize);

// An HRESULT as the documentation lists them: "0x80070005".
std::string hresultText(long hr);

}  // namespace tessaly
