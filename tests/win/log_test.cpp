// tessaly.log through the real file functions: its lines, the rename at the
// size limit (and the cut when the rename cannot be made), repeated lines
// counted, and that nothing is written before the folder is known.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "base/log_format.h"
#include "base/log_win.h"

namespace tessaly {
namespace {

class LogFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    folder_ = std::wstring(base) + L"tessaly-log-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    clear();
  }
  void TearDown() override {
    setLogFolder(L"");
    clear();
    RemoveDirectoryW(folder_.c_str());
  }
  void clear() {
    DeleteFileW(path(L"tessaly.log").c_str());
    DeleteFileW(path(L"tessaly.old.log").c_str());
  }
  std::wstring path(const wchar_t* name) const { return folder_ + L"\\" + name; }
  std::string read(const wchar_t* name) const {
    std::ifstream in(std::filesystem::path(path(name)), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void write(const wchar_t* name, const std::string& bytes) const {
    std::ofstream(std::filesystem::path(path(name)), std::ios::binary) << bytes;
  }
  bool exists(const wchar_t* name) const {
    return GetFileAttributesW(path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  std::wstring folder_;
};

TEST_F(LogFolder, AppendsStampedLinesOnceTheFolderIsSet) {
  logLine("before the folder is known");
  setLogFolder(folder_);
  EXPECT_FALSE(exists(L"tessaly.log")) << "created only when first written";
  logLine("entry: idle");
  logLine("leave: motion\r\nnext");
  flushLog();
  const std::string text = read(L"tessaly.log");
  const std::regex lines(
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d entry: idle\r\n"
      "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d leave: motion  next\r\n");
  EXPECT_TRUE(std::regex_match(text, lines)) << text;
}

TEST_F(LogFolder, AtTheLimitTheFileBecomesTheOldLogReplacingTheOlderOne) {
  setLogFolder(folder_);
  const std::string full(kLogLimit - 10, 'a');
  write(L"tessaly.log", full);
  write(L"tessaly.old.log", "the older one");

  logLine("x");  // 23 bytes: past the limit
  flushLog();
  EXPECT_EQ(read(L"tessaly.old.log"), full);
  const std::string fresh = read(L"tessaly.log");
  EXPECT_EQ(fresh.size(), 23u);
  EXPECT_EQ(fresh.substr(20), "x\r\n");

  // A file just under the limit takes a line that ends exactly at it.
  write(L"tessaly.log", std::string(kLogLimit - 23, 'b'));
  logLine("y");
  flushLog();
  EXPECT_EQ(read(L"tessaly.log").size(), kLogLimit);
  EXPECT_EQ(read(L"tessaly.old.log"), full);
}

TEST_F(LogFolder, AFolderThatCannotBeWrittenCostsTheCallerNothing) {
  setLogFolder(folder_ + L"\\missing\\deeper");
  logLine("lost");
  flushLog();
  EXPECT_FALSE(exists(L"missing"));
}

// tessaly.old.log cannot be replaced (here a folder of that name): the log is
// cut and starts again with one line that says so, every time it is full.
TEST_F(LogFolder, StaysBoundedWhenTheOldLogCannotBeReplaced) {
  setLogFolder(folder_);
  ASSERT_TRUE(CreateDirectoryW(path(L"tessaly.old.log").c_str(), nullptr));
  for (const char* line : {"first", "second"}) {
    write(L"tessaly.log", std::string(kLogLimit - 10, 'a'));
    logLine(line);
    flushLog();
    const std::string text = read(L"tessaly.log");
    EXPECT_LT(text.size(), 200u) << line;
    EXPECT_NE(text.find("tessaly.old.log cannot be replaced"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(line) + "\r\n"), std::string::npos) << text;
  }
  RemoveDirectoryW(path(L"tessaly.old.log").c_str());
}

// A failure met at every tick is one line and a count, written once another
// line comes or the log ends.
TEST_F(LogFolder, RepeatedLinesAreCountedNotWritten) {
  setLogFolder(folder_);
  for (int i = 0; i < 50; ++i) logLine("LockWorkStation failed");
  logLine("entry: idle");
  logLine("entry: idle");
  endLog();
  const std::string text = read(L"tessaly.log");
  const std::regex lines(
      "\\S+ \\S+ LockWorkStation failed\r\n"
      "\\S+ \\S+ \\(the line above repeated 49 more times: \"LockWorkStation failed\"\\)\r\n"
      "\\S+ \\S+ entry: idle\r\n"
      "\\S+ \\S+ \\(the line above repeated 1 more time: \"entry: idle\"\\)\r\n");
  EXPECT_TRUE(std::regex_match(text, lines)) << text;
}

}  // namespace
}  // namespace tessaly
