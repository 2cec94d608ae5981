// config.ini through the real profile functions and the data-protection service.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "base/handles_win.h"
#include "app/paths_win.h"
#include "base/text_win.h"
#include "config/profile_file_win.h"
#include "config/settings_store.h"

namespace tessaly {
namespace {

class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    path_ = narrow(base) + "tessaly-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(counter_++);
    CreateDirectoryW(widen(path_).c_str(), nullptr);
  }
  ~TempFolder() {
    DeleteFileW(widen(path_ + "\\config.ini").c_str());
    RemoveDirectoryW(widen(path_).c_str());
  }
  const std::string& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::string path_;
};

std::string fileBytes(const std::string& path) {
  std::string bytes;
  readWholeFile(path, bytes);
  return bytes;
}

TEST(ProfileFile, FirstRunFileHoldsCodePage936BytesInOrder) {
  TempFolder folder;
  ProfileFile file(folder.path() + "\\config.ini");
  DpapiVault vault;
  SettingsStore store(file, vault);
  AppSettings settings;
  store.loadOrCreate(settings);

  const std::string bytes = fileBytes(folder.path() + "\\config.ini");
  // Everything but the protected password, which differs at every call.
  const auto pwStart = bytes.find(utf8ToGbk("屏保密码=")) + utf8ToGbk("屏保密码=").size();
  const auto pwEnd = bytes.find("\r\n", pwStart);
  ASSERT_NE(pwEnd, std::string::npos);
  const std::string withoutPassword = bytes.substr(0, pwStart) + bytes.substr(pwEnd);
  const std::string expected = utf8ToGbk(
      "[MAIN]\r\n是否自启=假\r\n是否密码=假\r\n屏保密码=\r\n是否自定义阈值=假\r\n"
      "自定义阈值=120\r\n自定义热键=122\r\n屏保亮度=90\r\n小时制=12小时\r\n");
  EXPECT_EQ(withoutPassword, expected);
  EXPECT_EQ(expected.find("\xca\xc7\xb7\xf1"), 8u);  // 是否 in code page 936, not UTF-8

  // The stored password is upper-case hex that unprotects to k3vt.
  const std::string stored = bytes.substr(pwStart, pwEnd - pwStart);
  EXPECT_GT(stored.size(), 16u);
  EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(store.unprotectPassword(stored), "k3vt");
}

TEST(ProfileFile, ChineseValuesAndLongValuesRoundTrip) {
  TempFolder folder;
  ProfileFile file(folder.path() + "\\config.ini");
  file.createEmpty();
  file.write("小时制", "24小时");
  EXPECT_EQ(file.read("小时制", ""), "24小时");
  EXPECT_EQ(file.read("不存在", "默认"), "默认");
  file.write("long", std::string(12000, 'x'));
  EXPECT_EQ(file.read("long", "").size(), kMaxValueBytes);
}

TEST(ProfileFile, GarbageFileIsReadByTheRules) {
  TempFolder folder;
  const std::string path = folder.path() + "\\config.ini";
  writeWholeFile(path, std::string("\x80\x81\x00garbage\r\n[MAIN]\r\n", 20) +
                           utf8ToGbk("屏保亮度") + "=abc\r\n" + utf8ToGbk("屏保亮度") + "=77\r\n" +
                           utf8ToGbk("屏保密码") + "=ZZZZ\r\n");
  ProfileFile file(path);
  DpapiVault vault;
  SettingsStore store(file, vault);
  AppSettings settings;
  store.loadOrCreate(settings);
  EXPECT_EQ(settings.password, "ZZZZ");  // neither hex nor protected: taken as typed
  EXPECT_GE(settings.brightness, 0);     // whichever duplicate the system reads, no crash
}

TEST(DpapiVault, RoundTripsChineseTextAndRejectsForeignBlobs) {
  DpapiVault vault;
  const auto blob = vault.protect("密码k3vt");
  ASSERT_TRUE(blob.has_value());
  EXPECT_EQ(vault.unprotect(*blob), "密码k3vt");
  EXPECT_FALSE(vault.unprotect("not a blob").has_value());
}

// What code page 936 holds exactly, and what it would only hold by a best-fit
// neighbour ("ä" as "a") or not at all ("😀" as "?").
TEST(CodePage936, ExactConversionRefusesWhatTheCodePageCannotHold) {
  const struct {
    const char* text;
    std::optional<std::string> exact;
  } cases[] = {
      {"", std::string()},
      {"k3vt", std::string("k3vt")},
      {"密码", std::string("\xc3\xdc\xc2\xeb")},
      {"é", std::string("\xa8\xa6")},  // a pinyin letter the code page has
      {"ä", std::nullopt},             // best fit would give "a"
      {"密码😀", std::nullopt},         // beyond the basic plane
      {"€", std::string("\x80")},      // Windows' code page 936 has the euro sign
      {"\xff\xfe", std::nullopt},      // not UTF-8 at all
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8ToGbkExact(c.text), c.exact) << c.text;
  }
  // The everyday conversion never picks a best-fit neighbour either.
  EXPECT_EQ(utf8ToGbk("Käse"), "K?se");
}

// A password that cannot be protected, or that code page 936 cannot hold,
// never reaches the file: it keeps the bytes it had.
TEST(ProfileFile, APasswordThatCannotBeStoredLeavesTheFileAsItWas) {
  class FailingVault final : public PasswordVault {
   public:
    std::optional<std::string> protect(std::string_view) override { return std::nullopt; }
    std::optional<std::string> unprotect(std::string_view) override { return std::nullopt; }
  };
  TempFolder folder;
  const std::string path = folder.path() + "\\config.ini";
  ProfileFile file(path);
  DpapiVault vault;
  SettingsStore store(file, vault);
  ASSERT_TRUE(store.writePassword("secret"));
  const std::string before = fileBytes(path);

  FailingVault failing;
  SettingsStore failingStore(file, failing);
  EXPECT_FALSE(failingStore.writePassword("other"));
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_FALSE(store.writePassword("密码😀"));
  EXPECT_FALSE(store.writePassword("Käse"));
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_FALSE(vault.protect("Käse").has_value()) << "never protected by its best fit";
  EXPECT_EQ(store.readPassword(), "secret");

  // A first run whose protection fails leaves the password out altogether.
  TempFolder other;
  ProfileFile otherFile(other.path() + "\\config.ini");
  SettingsStore firstRun(otherFile, failing);
  AppSettings settings;
  firstRun.loadOrCreate(settings);
  EXPECT_EQ(otherFile.read("屏保密码", "<absent>"), "<absent>");
}

TEST(ConfigLocation, BesideTheProgramWhenWritableElseApplicationData) {
  TempFolder program;
  TempFolder appData;
  EXPECT_EQ(chooseConfigPath(program.path(), appData.path()), program.path() + "\\config.ini");
  // The probe leaves no file behind: the first run must still see none.
  EXPECT_FALSE(fileExists(program.path() + "\\config.ini"));
  // A read-only file in a folder that can be written is still the one.
  const std::string readOnly = program.path() + "\\config.ini";
  ASSERT_TRUE(writeWholeFile(readOnly, "[MAIN]\r\n"));
  SetFileAttributesW(widen(readOnly).c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(chooseConfigPath(program.path(), appData.path()), readOnly);
  SetFileAttributesW(widen(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(widen(readOnly).c_str());

  const std::string missing = program.path() + "\\no\\such\\folder";
  const std::string chosen = chooseConfigPath(missing, appData.path());
  EXPECT_EQ(chosen, appData.path() + "\\Tessaly\\config.ini");
  RemoveDirectoryW(widen(appData.path() + "\\Tessaly").c_str());
}

// A config.ini written at the given time, in 100-ns units since 1601.
void writeConfigAt(const std::string& path, const std::string& bytes, ULONGLONG time) {
  writeWholeFile(path, bytes);
  UniqueFile file(CreateFileW(widen(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  FILETIME stamp{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
  SetFileTime(file.get(), nullptr, nullptr, &stamp);
}

TEST(ConfigLocation, AReadOnlyRunReadsTheFileInUseAndWritesNothing) {
  constexpr ULONGLONG kEarly = 130000000000000000ULL;
  constexpr ULONGLONG kLate = kEarly + 10000000ULL * 60;
  const struct {
    const char* name;
    std::optional<ULONGLONG> beside, perUser;
    const char* want;  // "beside" or "perUser"
  } cases[] = {
      {"neither", std::nullopt, std::nullopt, "beside"},
      {"beside only", kEarly, std::nullopt, "beside"},
      {"per-user only", std::nullopt, kEarly, "perUser"},
      {"per-user written last", kEarly, kLate, "perUser"},
      {"beside written last", kLate, kEarly, "beside"},
  };
  for (const auto& c : cases) {
    TempFolder program;
    TempFolder appData;
    const std::string perUserFolder = appData.path() + "\\Tessaly";
    const std::string paths[] = {program.path() + "\\config.ini", perUserFolder + "\\config.ini"};
    if (c.beside) writeConfigAt(paths[0], utf8ToGbk("[MAIN]\r\n屏保亮度=11\r\n"), *c.beside);
    if (c.perUser) {
      CreateDirectoryW(widen(perUserFolder).c_str(), nullptr);
      writeConfigAt(paths[1], utf8ToGbk("[MAIN]\r\n屏保亮度=22\r\n"), *c.perUser);
    }
    const std::string& want = paths[std::string_view(c.want) == "beside" ? 0 : 1];
    EXPECT_EQ(readableConfigPath(program.path(), appData.path()), want) << c.name;

    // Through a read-only file the store reads it and leaves every file as it was.
    const std::string before[] = {fileBytes(paths[0]), fileBytes(paths[1])};
    ProfileFile file = ProfileFile::readOnly(want);
    DpapiVault vault;
    SettingsStore store(file, vault);
    AppSettings settings;
    store.readDisplaySettings(settings);
    const int stored = !fileExists(want) ? 90 : want == paths[0] ? 11 : 22;
    EXPECT_EQ(settings.brightness, stored) << c.name;
    file.createEmpty();
    store.writeSetting(keys::kHourMode, "24小时");
    EXPECT_EQ(fileBytes(paths[0]), before[0]) << c.name;
    EXPECT_EQ(fileBytes(paths[1]), before[1]) << c.name;
    EXPECT_EQ(fileExists(want), c.beside || c.perUser) << c.name;
    DeleteFileW(widen(paths[1]).c_str());
    RemoveDirectoryW(widen(perUserFolder).c_str());
  }
}

}  // namespace
}  // namespace tessaly
