// The form of tessaly.log's lines and when the file starts anew; the Windows
// side (log_win.h) only adds the clock and the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// At most this many lines wait to be written; more are dropped and counted
// (a log on a stalled folder must never hold up the thread that logs).
inline constexpr std::size_t kLogQueueLimit = 512;

// A line that repeats the one before it is counted, not written: a failure
// met at every tick is one line and a count. The count is written as a line
// of its own when another line comes, or when the log ends.
class LogRepeats {
 public:
  // The texts to write for `text`, in order: none while it repeats the last
  // text, else the count of the last one's repeats (if any) and `text`.
  std::vector<std::string> take(std::string_view text);
  // The count still owed, if any, as a text; the next line starts anew.
  std::optional<std::string> end();

 private:
  std::string last_;
  bool any_ = false;
  std::uint64_t repeats_ = 0;
};

// "N log lines were dropped: the log could not keep up".
std::string droppedLinesText(std::uint64_t count);

// An HRESULT as the documentation lists them: "0x80070005".
std::string hresultText(long hr);

}  // namespace tessaly
