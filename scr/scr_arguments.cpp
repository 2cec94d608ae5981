/*
 * Turns the program path and command line into a RunRequest. parseRunRequest splits the line into
 * words, and knownRequest accepts one switch with an optional number or returns nothing, in which
 * case the file extension picks between Refused and Tray. refuseMissingWindow is a separate step
 * for a caller that knows whether the numbered window exists.
 */
#include "scr/scr_arguments.h"

#include <optional>
#include <vector>

namespace tessaly {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The views point into `text`, so its characters must outlive the result.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// A window handle as Windows writes it: unsigned decimal digits, not 0, no
// wider than 64 bits.
std::optional<std::uint64_t> windowNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, since unsigned arithmetic wraps silently. After
    // 1844674407370955161, a digit 5 gives exactly UINT64_MAX and passes, while 6 lowers the limit
    // to 1844674407370955160 and is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value == 0) return std::nullopt;
  return value;
}

}  // namespace

bool isScrFile(std::string_view programPath) {
  const std::size_t slash = programPath.find_last_of("\\/");
  const std::string_view name =
      slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
  constexpr std::string_view kExtension = ".scr";
  // A name of just ".scr" does not count, and shorter names would wrap the subtraction below.
  if (name.size() <= kExtension.size()) return false;
  const std::string_view tail = name.substr(name.size() - kExtension.size());
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    if (lower(tail[i]) != kExtension[i]) return false;
  }
  return true;
}

namespace {

// The run a known command line asks for, or nothing.
std::optional<RunRequest> knownRequest(const std::vector<std::string_view>& given) {
  const std::string_view first = given[0];
  if (given.size() > 2 || first.size() < 2 || (first[0] != '/' && first[0] != '-')) return {};

  // The number after the letter: glued on with ":", or the next word.
  std::optional<std::string_view> number;
  if (first.size() > 2) {
    // "/p:12" and "/p 12" both give 12; "/p12" and "/p:1 2" stop here, and "/p:" leaves an empty
    // number that windowNumber rejects.
    if (first[2] != ':' || given.size() > 1) return {};
    number = first.substr(3);
  } else if (given.size() == 2) {
    number = given[1];
  }
  std::optional<std::uint64_t> window;
  if (number) {
    window = windowNumber(*number);
    if (!window) return {};
  }

  switch (lower(first[1])) {
    case 's':
      if (number) return {};
      return RunRequest{RunMode::Show, 0};
    case 'p':
      if (!window) return {};
      return RunRequest{RunMode::Preview, *window};
    case 'c':
      // A written 0 was already rejected above, so 0 here means no window was given.
      return RunRequest{RunMode::Configure, window.value_or(0)};
    default:
      return {};
  }
}

}  // namespace

RunRequest refuseMissingWindow(const RunRequest& request, bool windowExists) {
  const bool namesWindow =
      (request.mode == RunMode::Preview || request.mode == RunMode::Configure) &&
      request.window != 0;
  if (namesWindow && !windowExists) return {RunMode::Refused, 0};
  return request;
}

RunRequest parseRunRequest(std::string_view programPath, std::string_view arguments) {
  const bool scr = isScrFile(programPath);
  const std::vector<std::string_view> given = words(arguments);
  // knownRequest reads the first word unchecked, so an empty line must be settled before it.
  if (given.empty()) return {scr ? RunMode::Configure : RunMode::Tray, 0};
  if (const auto request = knownRequest(given)) return *request;
  return {scr ? RunMode::Refused : RunMode::Tray, 0};
}

}  // namespace tessaly
