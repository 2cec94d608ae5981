#include "base/log_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaly {
namespace {

TEST(LogLine, StampsTheLocalTimeAndKeepsOneLine) {
  const struct {
    std::string_view text;
    std::string line;
  } cases[] = {
      {"start", "2026-01-02 03:04:05 start\r\n"},
      {"", "2026-01-02 03:04:05 \r\n"},
      // A message that carries a line break (a system message text) stays one line.
      {"failed: Access is denied.\r\n", "2026-01-02 03:04:05 failed: Access is denied.  \r\n"},
      {"a\nb", "2026-01-02 03:04:05 a b\r\n"},
      {"\xe8\xbf\x9b\xe5\x85\xa5",
       "2026-01-02 03:04:05 \xe8\xbf\x9b\xe5\x85\xa5\r\n"},  // UTF-8 as it is
  };
  for (const auto& c : cases) EXPECT_EQ(formatLogLine({2026, 1, 2, 3, 4, 5}, c.text), c.line);
  EXPECT_EQ(formatLogLine({2026, 12, 31, 23, 59, 59}, "x"), "2026-12-31 23:59:59 x\r\n");
}

TEST(LogRotation, RenamesOnlyWhenTheLineWouldPassTheLimit) {
  const struct {
    std::uint64_t size;
    std::size_t line;
    bool rotate;
  } cases[] = {
      {0, 40, false},
      {kLogLimit - 40, 40, false},  // exactly at the limit
      {kLogLimit - 40, 41, true},
      {kLogLimit, 1, true},
      {kLogLimit * 3, 40, true},  // a file grown by an older copy
      {0, kLogLimit * 2, false},  // an empty file takes even an overlong line
  };
  for (const auto& c : cases)
    EXPECT_EQ(logNeedsRotation(c.size, c.line), c.rotate) << c.size << " + " << c.line;
}

TEST(LogRepeats, ALineRepeatingTheOneBeforeIsCounted) {
  LogRepeats repeats;
  std::vector<std::string> written;
  for (const char* text : {"lock failed", "lock failed", "lock failed", "entry", "lock failed"}) {
    for (std::string& line : repeats.take(text)) written.push_back(std::move(line));
  }
  EXPECT_EQ(written, (std::vector<std::string>{
                         "lock failed", "(the line above repeated 2 more times: \"lock failed\")",
                         "entry", "lock failed"}));
  EXPECT_EQ(repeats.end(), std::nullopt) << "nothing owed after a line that did not repeat";
  EXPECT_EQ(repeats.take("lock failed"), std::vector<std::string>{"lock failed"});
  EXPECT_TRUE(repeats.take("lock failed").empty());
  EXPECT_EQ(repeats.end(), "(the line above repeated 1 more time: \"lock failed\")");
  EXPECT_EQ(repeats.take("lock failed"), std::vector<std::string>{"lock failed"})
      << "after the count the line starts anew";

  // The quoted beginning of a long line is cut between two characters.
  std::string longLine = std::string(79, 'a');
  longLine += "是";
  LogRepeats cut;
  cut.take(longLine);
  cut.take(longLine);
  EXPECT_EQ(cut.end(), "(the line above repeated 1 more time: \"" + std::string(79, 'a') + "\")");
}

TEST(HresultText, EightHexDigits) {
  EXPECT_EQ(hresultText(static_cast<long>(0x80070005UL)), "0x80070005");
  EXPECT_EQ(hresultText(0), "0x00000000");
  EXPECT_EQ(hresultText(static_cast<long>(0x8007007EL)), "0x8007007E");
}

}  // namespace
}  // namespace tessaly
