// The clock page on disk: deployment and patching through the real file system.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/paths_win.h"
#include "base/text_win.h"
#include "clock/clock_page_win.h"
#include "clock/page_address.h"
#include "clock/page_patch.h"

namespace tessaly {
namespace {

// Points the temporary folder (GetTempPathW reads TMP) at a folder of our own.
class ClockPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    savedTmp_ = base;
    folder_ = narrow(base) + "tessaly-page-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryW(widen(folder_).c_str(), nullptr);
    SetEnvironmentVariableW(L"TMP", widen(folder_).c_str());
    page_ = folder_ + "clock.html";
  }
  void TearDown() override {
    DeleteFileW(widen(page_).c_str());
    RemoveDirectoryW(widen(page_).c_str());
    RemoveDirectoryW(widen(folder_).c_str());
    SetEnvironmentVariableW(L"TMP", savedTmp_.c_str());
  }
  std::string onDisk() {
    std::string bytes;
    readWholeFile(page_, bytes);
    return bytes;
  }

  std::wstring savedTmp_;
  std::string folder_;
  std::string page_;
};

TEST_F(ClockPageTest, MissingPageIsWrittenByteForByte) {
  ASSERT_EQ(clockPagePath(), page_);
  deployClockPage();
  EXPECT_EQ(onDisk(), kClockPage);
}

TEST_F(ClockPageTest, PagePatchedEarlierIsLeftAlone) {
  const std::string patched = patchPage(std::string(kClockPage), "24小时", 10);
  writeWholeFile(page_, patched);
  deployClockPage();
  EXPECT_EQ(onDisk(), patched);
}

TEST_F(ClockPageTest, StaleOrDamagedPageIsReplaced) {
  const std::string cases[] = {
      std::string(kClockPage.substr(0, kClockPage.size() / 2)),  // truncated
      "<html>an older page</html>",
      "",
  };
  for (const auto& content : cases) {
    writeWholeFile(page_, content);
    deployClockPage();
    EXPECT_EQ(onDisk(), kClockPage) << content.size();
  }
}

TEST_F(ClockPageTest, FolderNamedLikeThePageIsNoCrash) {
  ASSERT_TRUE(CreateDirectoryW(widen(page_).c_str(), nullptr));
  deployClockPage();
  patchClockPage(AppSettings{});
  EXPECT_FALSE(fileExists(page_));
}

TEST_F(ClockPageTest, PatchWritesTheSettingsAndNeverAPartialPage) {
  AppSettings settings;
  settings.hourMode = "24小时";
  settings.brightness = 150;
  patchClockPage(settings);  // no page on disk yet: the built-in one is patched
  const std::string page = onDisk();
  EXPECT_EQ(page, patchPage(std::string(kClockPage), "24小时", 150));
  EXPECT_NE(page.find("filter: \"brightness(\" + (180) / 100 + \")\""), std::string::npos);
  EXPECT_NE(page.find(kAmpmOff), std::string::npos);

  settings.hourMode = "12小时";
  settings.brightness = 90;
  settings.burnInDrift = true;
  patchClockPage(settings);
  EXPECT_EQ(onDisk(), patchPage(std::string(kClockPage), "12小时", 90, true));
  EXPECT_NE(onDisk().find(kDriftOn), std::string::npos);
  // The page written by a patch is still the program's own: deployment keeps it.
  deployClockPage();
  EXPECT_NE(onDisk().find(kDriftOn), std::string::npos);
}

TEST_F(ClockPageTest, WithoutATemporaryFolderThePageIsWrittenAndAddressedByItsFullPath) {
  // A TMP longer than any path leaves the system without a temporary folder.
  SetEnvironmentVariableW(L"TMP", std::wstring(300, L'a').c_str());
  if (!tempDirectory().empty()) GTEST_SKIP() << "the system still names a temporary folder";
  wchar_t savedDirectory[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, savedDirectory);
  ASSERT_TRUE(SetCurrentDirectoryW(widen(folder_).c_str()));

  const std::string path = clockPagePath();
  deployClockPage();
  SetCurrentDirectoryW(savedDirectory);  // the page stays where it was written
  EXPECT_EQ(path, page_);
  EXPECT_EQ(onDisk(), kClockPage);
  EXPECT_EQ(pageAddressOf(path).rfind("file:///" + page_.substr(0, 3), 0), 0u)
      << pageAddressOf(path);
}

}  // namespace
}  // namespace tessaly
