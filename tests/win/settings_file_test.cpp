// config.ini through the real ConfigFile and the data-protection service.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/handles_win.h"
#include "app/paths_win.h"
#include "base/text_win.h"
#include "config/config_file_win.h"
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

TEST(ConfigFile, FirstRunFileHoldsCodePage936BytesInOrder) {
  TempFolder folder;
  ConfigFile file(folder.path() + "\\config.ini");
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

TEST(ConfigFile, ChineseValuesAndLongValuesRoundTrip) {
  TempFolder folder;
  ConfigFile file(folder.path() + "\\config.ini");
  file.createEmpty();
  file.write("小时制", "24小时");
  EXPECT_EQ(file.read("小时制", ""), "24小时");
  EXPECT_EQ(file.read("不存在", "默认"), "默认");
  file.write("long", std::string(12000, 'x'));
  EXPECT_EQ(file.read("long", "").size(), kMaxValueBytes);
}

TEST(ConfigFile, GarbageFileIsReadByTheRules) {
  TempFolder folder;
  const std::string path = folder.path() + "\\config.ini";
  writeWholeFile(path, std::string("\x80\x81\xFFgarbage\r\n[MAIN]\r\n") + utf8ToGbk("屏保亮度") +
                           "=abc\r\n" + utf8ToGbk("屏保亮度") + "=77\r\n" + utf8ToGbk("屏保密码") +
                           "=ZZZZ\r\n");
  ConfigFile file(path);
  DpapiVault vault;
  SettingsStore store(file, vault);
  AppSettings settings;
  store.loadOrCreate(settings);
  EXPECT_EQ(settings.password, "ZZZZ");  // neither hex nor protected: taken as typed
  EXPECT_GE(settings.brightness, 0);     // whichever duplicate the system reads, no crash
}

// Text in no encoding we read for sure: what it says about the password is
// unknown, so the gate stays closed and the file is left as it is.
TEST(ConfigFile, AFileInNoEncodingWeReadIsUnreadableAndNeverWritten) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a NUL byte without a UTF-16 mark", std::string("[MAIN]\r\nx=\0\r\n", 12)},
      {"a UTF-8 key line with a stray byte", "[MAIN]\r\n是否密码=假\xFF\r\n"},
      {"keys in UTF-8 and in code page 936",
       "[MAIN]\r\n是否密码=假\r\n" + utf8ToGbk("屏保亮度") + "=40\r\n"},
      {"UTF-16 cut short", std::string("\xFF\xFE[\0M\0A", 7)},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string path = folder.path() + "\\config.ini";
    writeWholeFile(path, c.bytes);
    ConfigFile file(path);
    DpapiVault vault;
    SettingsStore store(file, vault);
    AppSettings settings;
    store.loadOrCreate(settings);
    EXPECT_TRUE(settings.passwordEnabled) << c.name;
    EXPECT_TRUE(store.fileUnreadable()) << c.name;
    EXPECT_FALSE(store.writeSetting(keys::kBrightness, "40")) << c.name;
    EXPECT_EQ(fileBytes(path), c.bytes) << c.name;
  }
}

// Notepad's "Unicode" and "Unicode big endian": read, and written back in the
// same form with its mark and CR-only line ends kept.
TEST(ConfigFile, Utf16FilesAreReadAndWrittenBackInUtf16) {
  for (const bool bigEndian : {false, true}) {
    const auto utf16 = [bigEndian](const std::wstring& text) {
      std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
      for (const wchar_t unit : text) {
        const char hi = static_cast<char>(unit >> 8);
        const char lo = static_cast<char>(unit & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
      }
      return out;
    };
    TempFolder folder;
    const std::string path = folder.path() + "\\config.ini";
    writeWholeFile(path, utf16(L"[MAIN]\r是否密码=真\r小时制=24小时\r"));
    ConfigFile file(path);
    DpapiVault vault;
    SettingsStore store(file, vault);
    EXPECT_FALSE(store.fileUnreadable());
    EXPECT_EQ(store.readSetting(keys::kPasswordEnabled), "真");
    EXPECT_EQ(store.readSetting(keys::kHourMode), "24小时");
    EXPECT_TRUE(store.writeSetting(keys::kHourMode, "12小时"));
    EXPECT_TRUE(store.writeSetting(keys::kBrightness, "40"));
    EXPECT_EQ(fileBytes(path), utf16(L"[MAIN]\r是否密码=真\r小时制=12小时\r屏保亮度=40\r"))
        << bigEndian;
  }
}

TEST(DpapiVault, RoundTripsChineseTextAndRejectsForeignBlobs) {
  DpapiVault vault;
  const auto blob = vault.protect("密码k3vt");
  ASSERT_TRUE(blob.has_value());
  EXPECT_EQ(vault.unprotect(*blob), "密码k3vt");
  EXPECT_FALSE(vault.unprotect("not a blob").has_value());
  // A damaged blob is still known for one, and opens nothing at the prompt.
  std::string damaged = *blob;
  damaged[damaged.size() - 5] ^= 0x55;
  EXPECT_TRUE(vault.recognises(damaged));
  EXPECT_FALSE(vault.unprotect(damaged).has_value());
  EXPECT_FALSE(vault.recognises("1234"));
  TempFolder folder;
  ConfigFile file(folder.path() + "\\config.ini");
  SettingsStore store(file, vault);
  EXPECT_EQ(store.storedPasswordForGate(toHex(damaged)), std::nullopt);
  EXPECT_EQ(store.storedPasswordForGate("1234"), "1234");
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
TEST(ConfigFile, APasswordThatCannotBeStoredLeavesTheFileAsItWas) {
  class FailingVault final : public PasswordVault {
   public:
    std::optional<std::string> protect(std::string_view) override { return std::nullopt; }
    std::optional<std::string> unprotect(std::string_view) override { return std::nullopt; }
  };
  TempFolder folder;
  const std::string path = folder.path() + "\\config.ini";
  ConfigFile file(path);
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
  ConfigFile otherFile(other.path() + "\\config.ini");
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
    ConfigFile file = ConfigFile::readOnly(want);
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

// The places config.ini cannot be written beside the program: the settings
// move to the per-user file, starting as a copy, and the user is told where.
TEST(ConfigLocation, AFileThatCannotBeWrittenMovesTheSettingsToThePerUserFile) {
  const struct {
    const char* name;
    bool directory;  // a folder named config.ini, else a read-only file
  } cases[] = {{"read-only file", false}, {"folder of that name", true}};
  for (const auto& c : cases) {
    TempFolder program;
    TempFolder appData;
    const std::string beside = program.path() + "\\config.ini";
    const std::string perUser = appData.path() + "\\Tessaly\\config.ini";
    const std::string original = utf8ToGbk("[MAIN]\r\n是否密码=真\r\n屏保亮度=33\r\n");
    if (c.directory) {
      CreateDirectoryW(widen(beside).c_str(), nullptr);
    } else {
      ASSERT_TRUE(writeWholeFile(beside, original));
      SetFileAttributesW(widen(beside).c_str(), FILE_ATTRIBUTE_READONLY);
    }
    std::string notice;
    EXPECT_EQ(chooseConfigPath(program.path(), appData.path(), &notice), perUser) << c.name;
    EXPECT_NE(notice.find(perUser), std::string::npos) << c.name;

    ConfigFile file(perUser);
    DpapiVault vault;
    SettingsStore store(file, vault);
    AppSettings settings;
    store.loadOrCreate(settings);
    EXPECT_TRUE(store.writeSetting(keys::kHourMode, "24小时")) << c.name;
    EXPECT_EQ(file.read(keys::kHourMode, ""), "24小时") << c.name;
    if (!c.directory) {
      EXPECT_TRUE(settings.passwordEnabled) << "the copy carries the switch";
      EXPECT_EQ(settings.brightness, 33);
      EXPECT_EQ(fileBytes(beside), original) << "the file beside is left alone";
      SetFileAttributesW(widen(beside).c_str(), FILE_ATTRIBUTE_NORMAL);
    } else {
      RemoveDirectoryW(widen(beside).c_str());
    }
    DeleteFileW(widen(perUser).c_str());
    RemoveDirectoryW(widen(appData.path() + "\\Tessaly").c_str());
  }
}

// The program's folder writable again after changes were kept in the
// per-user file: the newer file goes on in use, the same one a run that only
// reads picks, so that no change is lost and every run uses one file.
TEST(ConfigLocation, TheNewerOfTheTwoFilesStaysInUse) {
  constexpr ULONGLONG kEarly = 130000000000000000ULL;
  constexpr ULONGLONG kLate = kEarly + 10000000ULL * 60;
  const struct {
    const char* name;
    std::optional<ULONGLONG> beside;
    ULONGLONG perUser;
    bool perUserWanted;
  } cases[] = {
      {"per-user written last", kEarly, kLate, true},
      {"per-user alone", std::nullopt, kEarly, true},
      {"beside written last", kLate, kEarly, false},
      {"a copy never changed since", kEarly, kEarly, false},
  };
  for (const auto& c : cases) {
    TempFolder program;
    TempFolder appData;
    const std::string perUserFolder = appData.path() + "\\Tessaly";
    const std::string beside = program.path() + "\\config.ini";
    const std::string perUser = perUserFolder + "\\config.ini";
    if (c.beside) writeConfigAt(beside, utf8ToGbk("[MAIN]\r\n屏保亮度=11\r\n"), *c.beside);
    CreateDirectoryW(widen(perUserFolder).c_str(), nullptr);
    writeConfigAt(perUser, utf8ToGbk("[MAIN]\r\n屏保亮度=22\r\n"), c.perUser);
    std::string notice;
    const std::string chosen = chooseConfigPath(program.path(), appData.path(), &notice);
    EXPECT_EQ(chosen, c.perUserWanted ? perUser : beside) << c.name;
    EXPECT_EQ(chosen, readableConfigPath(program.path(), appData.path())) << c.name;
    EXPECT_EQ(notice.find(perUser) != std::string::npos, c.perUserWanted) << c.name;
    EXPECT_EQ(fileBytes(perUser), utf8ToGbk("[MAIN]\r\n屏保亮度=22\r\n")) << c.name;
    DeleteFileW(widen(perUser).c_str());
    RemoveDirectoryW(widen(perUserFolder).c_str());
  }
}

// A file written with a plain write and no per-user way out: the write is
// refused and the file keeps its bytes.
TEST(ConfigFile, AWriteThatCannotBeStoredIsRefusedAndChangesNothing) {
  TempFolder folder;
  const std::string path = folder.path() + "\\config.ini";
  const std::string original = utf8ToGbk("[MAIN]\r\n屏保亮度=33\r\n");
  ASSERT_TRUE(writeWholeFile(path, original));
  SetFileAttributesW(widen(path).c_str(), FILE_ATTRIBUTE_READONLY);
  ConfigFile file(path);
  EXPECT_FALSE(file.write(keys::kBrightness, "40"));
  EXPECT_EQ(fileBytes(path), original);
  SetFileAttributesW(widen(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(file.write(keys::kBrightness, "40"));
  // Replaced in one step: no temporary file is left beside it.
  WIN32_FIND_DATAW found{};
  int files = 0;
  HANDLE search = FindFirstFileW(widen(folder.path() + "\\*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      EXPECT_EQ(narrow(found.cFileName), "config.ini");
      ++files;
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  EXPECT_EQ(files, 1);
}

// Another program holds config.ini without sharing it. Read before: the values
// last read stand. Never read: keys read as absent, the file says it is
// unreadable, the gate stays closed and nothing is written over it.
TEST(ConfigFile, AFileHeldWithoutSharingKeepsWhatWasLastReadAndIsNeverOverwritten) {
  TempFolder folder;
  const std::string path = folder.path() + "\\config.ini";
  const std::string original = utf8ToGbk("[MAIN]\r\n是否密码=真\r\n屏保亮度=33\r\n");
  ASSERT_TRUE(writeWholeFile(path, original));
  ConfigFile readBefore(path);
  EXPECT_EQ(readBefore.read(keys::kBrightness, ""), "33");

  {
    UniqueFile holder(CreateFileW(widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    EXPECT_EQ(readBefore.read(keys::kBrightness, ""), "33");
    EXPECT_FALSE(readBefore.unreadable());

    ConfigFile fresh(path);
    DpapiVault vault;
    SettingsStore store(fresh, vault);
    AppSettings settings;
    store.loadOrCreate(settings);
    EXPECT_TRUE(fresh.unreadable());
    EXPECT_TRUE(settings.passwordEnabled);
    EXPECT_EQ(settings.brightness, 90);
    EXPECT_FALSE(store.writeSetting(keys::kBrightness, "50"));
    EXPECT_FALSE(readBefore.write(keys::kBrightness, "50"));
  }
  EXPECT_EQ(fileBytes(path), original);
  ConfigFile after(path);
  EXPECT_FALSE(after.unreadable());
  EXPECT_EQ(after.read(keys::kPasswordEnabled, ""), "真");
}

// Notepad's UTF-8, with and without a mark: read as UTF-8, written back in it,
// every line but the one changed byte for byte.
TEST(ConfigFile, UTF8FilesAreReadAndWrittenBackInUTF8) {
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"without a mark",
       "[MAIN]\r\n备用密码=一二三\r\n是否密码=真\r\n屏保亮度=90\r\n小时制=24小时\r\n",
       "[MAIN]\r\n备用密码=一二三\r\n是否密码=真\r\n屏保亮度=90\r\n小时制=12小时\r\n"},
      {"with a mark", "\xEF\xBB\xBF; 我的设置\n[MAIN]\n是否密码 = 真\n屏保亮度=90\n小时制=24小时\n",
       "\xEF\xBB\xBF; 我的设置\n[MAIN]\n是否密码 = 真\n屏保亮度=90\n小时制=12小时\n"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string path = folder.path() + "\\config.ini";
    ASSERT_TRUE(writeWholeFile(path, c.before));
    ConfigFile file(path);
    DpapiVault vault;
    SettingsStore store(file, vault);
    AppSettings settings;
    store.loadOrCreate(settings);
    EXPECT_TRUE(settings.passwordEnabled) << c.name;
    EXPECT_EQ(settings.hourMode, "24小时") << c.name;
    EXPECT_TRUE(store.writeSetting(keys::kHourMode, "12小时")) << c.name;
    const std::string bytes = fileBytes(path);
    EXPECT_EQ(bytes, c.after) << c.name;
  }
}

// A folder path past the classic limit: the settings go into config.ini there
// and into no other file.
TEST(ConfigFile, ALongProgramPathStillWritesOnlyConfigIni) {
  TempFolder base;
  std::string folder = base.path();
  std::vector<std::string> made;
  while (folder.size() < 300) {
    folder += "\\" + std::string(60, 'd');
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + widen(folder)).c_str(), nullptr));
    made.push_back(folder);
  }
  const std::string path = folder + "\\config.ini";
  ConfigFile file(path);
  DpapiVault vault;
  SettingsStore store(file, vault);
  AppSettings settings;
  store.loadOrCreate(settings);
  EXPECT_TRUE(store.writeSetting(keys::kBrightness, "44"));
  ConfigFile again(path);
  EXPECT_EQ(again.read(keys::kBrightness, ""), "44");
  EXPECT_EQ(again.read(keys::kHourMode, ""), "12小时");

  WIN32_FIND_DATAW found{};
  std::vector<std::string> names;
  HANDLE search = FindFirstFileW((L"\\\\?\\" + widen(folder + "\\*")).c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      names.push_back(narrow(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  EXPECT_EQ(names, std::vector<std::string>{"config.ini"});
  DeleteFileW((L"\\\\?\\" + widen(path)).c_str());
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    RemoveDirectoryW((L"\\\\?\\" + widen(*it)).c_str());
  }
}

}  // namespace
}  // namespace tessaly
