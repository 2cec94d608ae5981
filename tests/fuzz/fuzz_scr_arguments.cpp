// The command line Windows (or anyone) hands the program: any program path and
// any argument bytes give one of the four runs or the refusal (never the
// tray program from the .scr), and never a preview without a
// window to draw in.
#include <algorithm>
#include <string>

#include "scr/scr_arguments.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tessaly::fuzz::Input in(data, size);
  const std::string_view program = in.until('\n');
  const std::string_view arguments = in.rest();
  using tessaly::RunMode;
  const tessaly::RunRequest request = tessaly::parseRunRequest(program, arguments);
  tessaly::fuzz::check(request.mode == RunMode::Tray || request.mode == RunMode::Show ||
                           request.mode == RunMode::Preview || request.mode == RunMode::Configure ||
                           request.mode == RunMode::Refused,
                       "one of the four runs, or the refusal");
  tessaly::fuzz::check(request.mode != RunMode::Tray || !tessaly::isScrFile(program),
                       "the .scr never runs the tray program");
  tessaly::fuzz::check(request.mode != RunMode::Preview || request.window != 0,
                       "a preview always has its window");
  tessaly::fuzz::check(request.mode != RunMode::Show || request.window == 0,
                       "the full-screen run takes no window");
  // The switch letters are read in either case; no other part of the line
  // depends on case, so the whole line lower-cased asks for the same run.
  std::string lower(arguments);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  tessaly::fuzz::check(tessaly::parseRunRequest(program, lower) == request,
                       "the letter case of the switches does not matter");
  if (arguments.empty() && !tessaly::isScrFile(program)) {
    tessaly::fuzz::check(request.mode == RunMode::Tray, "a plain start is the tray program");
  }
  return 0;
}
