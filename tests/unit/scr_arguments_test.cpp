/*
 * Checks how a program path and its argument text become a RunRequest, a mode plus a window
 * number. parseRunRequest settles the syntax, and refuseMissingWindow then turns a request down
 * when its window does not exist. Both are tested with tables of literal values, so no real window
 * is involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "scr/scr_arguments.h"

namespace tessaly {
namespace {

// The two paths differ only in the file name, so any difference in the result for the same
// arguments comes from that name.
constexpr std::string_view kScr = "C:\\Users\\王\\AppData\\Local\\Programs\\Tessaly\\Tessaly.scr";
constexpr std::string_view kExe = "C:\\Users\\王\\AppData\\Local\\Programs\\Tessaly\\tessaly.exe";

TEST(RunRequest, FromTheProgramsNameAndArguments) {
  // With no arguments the extension of the last path component decides, so a folder called a.scr
  // does not count, nor does a bare ".scr". A window number needs a space, tab or colon before it,
  // and after a colon the digits must follow directly. 18446744073709551615 is the largest 64-bit
  // value and is accepted; one more is refused instead of wrapping to 0.
  const struct {
    std::string_view program;
    // Owns its text because one row builds 5001 characters at run time; a view of that temporary
    // would dangle by the time the loop runs.
    std::string arguments;
    // Rows that give {} compare with a default RunRequest, so changing its default mode or window
    // changes what they expect.
    RunRequest want;
  } cases[] = {
      // Show, in either case, from either file.
      {kScr, "/s", {RunMode::Show, 0}},
      {kScr, "/S", {RunMode::Show, 0}},
      {kExe, "/s", {RunMode::Show, 0}},
      {kScr, "  /s  ", {RunMode::Show, 0}},
      // Preview: the window after a space or a colon.
      {kScr, "/p 1234", {RunMode::Preview, 1234}},
      {kScr, "/p:1234", {RunMode::Preview, 1234}},
      {kScr, "/P\t1234", {RunMode::Preview, 1234}},
      {kScr, "/p 18446744073709551615", {RunMode::Preview, UINT64_MAX}},
      // Settings, with or without the dialog's window.
      {kScr, "/c", {RunMode::Configure, 0}},
      {kScr, "/C", {RunMode::Configure, 0}},
      {kScr, "/c:5678", {RunMode::Configure, 5678}},
      {kScr, "/c 5678", {RunMode::Configure, 5678}},
      // No arguments: settings for the .scr, the tray program for the .exe.
      {kScr, "", {RunMode::Configure, 0}},
      {"TESSALY.SCR", " ", {RunMode::Configure, 0}},
      {kExe, "", {RunMode::Tray, 0}},
      {"C:\\scr\\tessaly.exe", "", {RunMode::Tray, 0}},
      {"C:\\a.scr\\tessaly.exe", "", {RunMode::Tray, 0}},
      {".scr", "", {RunMode::Tray, 0}},
      // Launchers write "-" for "/".
      {kScr, "-s", {RunMode::Show, 0}},
      {kScr, "-P 99", {RunMode::Preview, 99}},
      {kScr, "-c:7", {RunMode::Configure, 7}},
      // Anything else: the .scr refuses it, tessaly.exe runs the tray program.
      {kScr, "/x", {RunMode::Refused, 0}},
      {kScr, "/a", {RunMode::Refused, 0}},
      {kScr, "s", {RunMode::Refused, 0}},
      {kScr, "--s", {RunMode::Refused, 0}},
      {kScr, "/", {RunMode::Refused, 0}},
      {kScr, "-", {RunMode::Refused, 0}},
      {kScr, "/s:1", {RunMode::Refused, 0}},
      {kScr, "/s 1", {RunMode::Refused, 0}},
      {kScr, "/s /p 1", {RunMode::Refused, 0}},
      {kScr, "/start", {RunMode::Refused, 0}},
      {kScr, "/p", {RunMode::Refused, 0}},
      {kScr, "/p:", {RunMode::Refused, 0}},
      {kScr, "/p 0", {RunMode::Refused, 0}},
      {kScr, "/p x", {RunMode::Refused, 0}},
      {kScr, "/p -5", {RunMode::Refused, 0}},
      {kScr, "/p 12ab", {RunMode::Refused, 0}},
      {kScr, "/p1234", {RunMode::Refused, 0}},
      {kScr, "/p: 1234", {RunMode::Refused, 0}},
      {kScr, "/p 1234 5", {RunMode::Refused, 0}},
      {kScr, "/p 18446744073709551616", {RunMode::Refused, 0}},
      {kScr, "/c:", {RunMode::Refused, 0}},
      {kScr, "/c:x", {RunMode::Refused, 0}},
      {kScr, "/x /y /z /w /v", {RunMode::Refused, 0}},
      {kScr, "/" + std::string(5000, 's'), {RunMode::Refused, 0}},
      {kScr, "\"/s\"", {RunMode::Refused, 0}},
      {kExe, "/x", {}},
      {kExe, "--help", {}},
      {kExe, "\"/s\"", {}},
  };
  for (const auto& c : cases) {
    const RunRequest got = parseRunRequest(c.program, c.arguments);
    EXPECT_EQ(got, c.want) << c.program << " [" << c.arguments << "] gave mode "
                           << static_cast<int>(got.mode) << ", window " << got.window;
  }
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// A number that names no window is no better than 0: refused the same way.
TEST(RunRequest, AWindowNumberThatIsNoWindowIsRefused) {
  const struct {
    RunRequest given;
    // Handed in by the test, so the same window number can be tried both as existing and as
    // missing.
    bool exists;
    RunRequest expected;
  } cases[] = {
      {{RunMode::Preview, 1}, false, {RunMode::Refused, 0}},
      {{RunMode::Preview, 1}, true, {RunMode::Preview, 1}},
      {{RunMode::Configure, 1}, false, {RunMode::Refused, 0}},
      {{RunMode::Configure, 1}, true, {RunMode::Configure, 1}},
      {{RunMode::Configure, 0}, false, {RunMode::Configure, 0}},  // plain /c
      {{RunMode::Show, 0}, false, {RunMode::Show, 0}},
      {{RunMode::Tray, 0}, false, {RunMode::Tray, 0}},
  };
  // Window 0 means that none was given, so those requests pass unchanged although exists is false.
  // A refusal also clears the window: {Preview, 1} becomes {Refused, 0}.
  for (const auto& c : cases) {
    EXPECT_EQ(refuseMissingWindow(c.given, c.exists), c.expected)
        << static_cast<int>(c.given.mode) << " " << c.given.window << " " << c.exists;
  }
}

}  // namespace
}  // namespace tessaly
