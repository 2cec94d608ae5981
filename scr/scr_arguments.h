// How the executable was asked to run. Windows starts a screensaver file
// (.scr) with "/s" to show it, "/p <window>" for the small preview inside the
// Screen Saver dialog and "/c" (or nothing) for its settings; launchers also
// write "-" for "/", the letter's case does not matter and the window number
// follows a ":" or a space. The .scr runs nothing else: any other command line
// is refused, so that a stray launch never starts a second tray program that
// writes config.ini. tessaly.exe runs the tray program for any other line.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessaly {

enum class RunMode {
  Tray,       // the background program with its tray icon
  Show,       // /s: the full-screen clock until the first input
  Preview,    // /p <window>: the small clock inside another program's window
  Configure,  // /c, or a .scr started without arguments: the settings window
  Refused,    // a .scr with a command line it does not know: a short message, exit code 2
};

// The exit code of a refused command line.
inline constexpr int kRefusedExitCode = 2;

struct RunRequest {
  RunMode mode = RunMode::Tray;
  // /p: the window to draw in; /c: the window the dialog belongs to, 0 when
  // none was given.
  std::uint64_t window = 0;
  bool operator==(const RunRequest&) const = default;
};

// True when the file name of `programPath` ends in ".scr", in any case.
bool isScrFile(std::string_view programPath);

// `arguments` is the command line after the program's name.
RunRequest parseRunRequest(std::string_view programPath, std::string_view arguments);

// A window number that names no window (`windowExists` false) is refused as a
// number that is not one: "/p 1" as "/p 0", "/c:1" too. The plain "/c" keeps
// no window and stands.
RunRequest refuseMissingWindow(const RunRequest& request, bool windowExists);

}  // namespace tessaly
