// File-system helpers. Paths are UTF-8 texts.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// Full path of the running executable.
std::string executablePath();
// The tray program: this executable, or, for a copy running as Tessaly.scr,
// tessaly.exe beside it when that is there.
std::string trayProgramPath();
// The folder holding the executable, without a trailing backslash.
std::string runDirectory();
// The user's temporary folder with its trailing backslash, or the empty text
// when the system cannot say.
std::string tempDirectory();
// True when `path` names a file (not a folder).
bool fileExists(std::string_view path);
// Where the clock page is deployed: the temporary folder followed by "clock.html"
// (in the current folder when there is no temporary folder). Always absolute.
std::string clockPagePath();

// Whole-file helpers; both report success.
bool readWholeFile(std::string_view path, std::string& bytes);
bool writeWholeFile(std::string_view path, std::string_view bytes);

}  // namespace tessaly
