// The program's log, tessaly.log: one line per notable event, for the user who
// wants to know why the clock did or did not come up. Never a password, a typed
// key or the content of config.ini. Writing it never fails the caller.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// The folder that holds tessaly.log (the folder of config.ini). Lines written
// before it is set are dropped.
void setLogFolder(const std::wstring& folder) noexcept;

// The folder set, empty before.
std::wstring logFolder();

// Queues one line (UTF-8) with the local time in front, and returns at once:
// a thread of the log's own appends it (promptly: a test reads the file right
// after). Safe from any thread; never waits on the file. A line that repeats
// the one before is counted instead (log_format.h); lines past the queue's
// limit are dropped and counted. At the size limit (log_format.h) the file is
// first renamed tessaly.old.log; when that cannot be replaced the file is cut
// and starts anew, and when it cannot be cut either the log stops; one line
// says so.
void logLine(std::string_view utf8) noexcept;

// Waits (a moment at most) until every line queued so far is in the file.
void flushLog() noexcept;

// At the process's end: the count of a repeated line still owed, then
// everything queued, into the file (a moment at most).
void endLog() noexcept;

}  // namespace tessaly
