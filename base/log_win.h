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

// Appends one line (UTF-8) with the local time in front. At the size limit
// (log_format.h) the file is first renamed tessaly.old.log.
void logLine(std::string_view utf8) noexcept;

}  // namespace tessaly
