// Registration through the real registry functions. Each test works on scratch
// keys of its own under both roots, so parallel runs in one prefix never meet
// and a refused key never outlives its test.
#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <optional>
#include <string>
#include <vector>

#include "base/handles_win.h"
#include "base/text_win.h"
#include "settings/autostart_win.h"
#include "settings/folder_trust_win.h"

namespace tessaly {
namespace {

HKEY rootOf(RunScope scope) {
  return scope == RunScope::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

class ScratchRunKeys : public ::testing::Test {
 protected:
  ScratchRunKeys()
      : path_("Software\\TessalyTest\\" + std::to_string(GetCurrentProcessId()) + "\\Run"),
        keys_(path_) {
    for (RunScope scope : {RunScope::Machine, RunScope::User}) {
      HKEY key = nullptr;
      RegCreateKeyExW(rootOf(scope), widen(path_).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr);
      RegCloseKey(key);
    }
  }
  ~ScratchRunKeys() override {
    for (RunScope scope : {RunScope::Machine, RunScope::User}) {
      setAccess(scope, "D:P(A;;KA;;;WD)");
      const std::wstring parent =
          L"Software\\TessalyTest\\" + std::to_wstring(GetCurrentProcessId());
      RegDeleteTreeW(rootOf(scope), parent.c_str());
      RegDeleteKeyW(rootOf(scope), parent.c_str());
      RegDeleteKeyW(rootOf(scope), L"Software\\TessalyTest");  // only once it is empty
    }
  }

  // Replaces the key's access list, as a locked-down machine has it.
  void setAccess(RunScope scope, const char* sddl) {
    HKEY raw = nullptr;
    ASSERT_EQ(RegOpenKeyExW(rootOf(scope), widen(path_).c_str(), 0, WRITE_DAC, &raw),
              ERROR_SUCCESS);
    UniqueRegKey key(raw);
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(
        ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr));
    UniqueLocal owner(sd);
    ASSERT_EQ(RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, sd), ERROR_SUCCESS);
  }
  void refuseWrites(RunScope scope) { setAccess(scope, "D:P(A;;KR;;;WD)"); }

  // Every value of the key as name=data.
  std::vector<std::string> values(RunScope scope) {
    std::vector<std::string> out;
    HKEY raw = nullptr;
    if (RegOpenKeyExW(rootOf(scope), widen(path_).c_str(), 0, KEY_QUERY_VALUE, &raw) !=
        ERROR_SUCCESS) {
      return out;
    }
    UniqueRegKey key(raw);
    for (DWORD i = 0;; ++i) {
      wchar_t name[256];
      DWORD nameLength = 256;
      BYTE data[2048];
      DWORD dataBytes = sizeof(data);
      DWORD type = 0;
      if (RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, data, &dataBytes) !=
          ERROR_SUCCESS) {
        break;
      }
      EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
      std::wstring text(reinterpret_cast<const wchar_t*>(data), dataBytes / sizeof(wchar_t));
      if (!text.empty() && text.back() == L'\0') text.pop_back();  // counted terminator
      out.push_back(narrow(name) + "=" + narrow(text));
    }
    return out;
  }

  void putValue(RunScope scope, const std::string& data) { ASSERT_TRUE(keys_.set(scope, data)); }

  std::string path_;
  RegistryRunKeys keys_;
};

const std::string kExe = R"(C:\程序\tessaly.exe)";
const std::string kEntry = R"(Tessaly="C:\程序\tessaly.exe")";
using Values = std::vector<std::string>;

TEST_F(ScratchRunKeys, TickingWritesTheQuotedPathOnceAndClearingRemovesIt) {
  EXPECT_EQ(applyAutostart(true, kExe, keys_), AutostartOutcome::RegisteredForMachine);
  EXPECT_EQ(applyAutostart(true, kExe, keys_), AutostartOutcome::RegisteredForMachine);
  EXPECT_EQ(values(RunScope::Machine), Values{kEntry});
  EXPECT_EQ(values(RunScope::User), Values{});

  EXPECT_EQ(applyAutostart(false, kExe, keys_), AutostartOutcome::Removed);
  EXPECT_EQ(values(RunScope::Machine), Values{});
}

TEST_F(ScratchRunKeys, ClearingWithNoValueLeavesOtherProgramsAlone) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, widen(path_).c_str(), L"Other", REG_SZ, L"x.exe",
                  sizeof(L"x.exe"));
  EXPECT_EQ(applyAutostart(false, kExe, keys_), AutostartOutcome::Removed);
  EXPECT_EQ(values(RunScope::Machine), Values{"Other=x.exe"});
  EXPECT_EQ(values(RunScope::User), Values{});
}

TEST_F(ScratchRunKeys, RefusedMachineKeyFallsBackToTheUser) {
  refuseWrites(RunScope::Machine);
  EXPECT_EQ(applyAutostart(true, kExe, keys_), AutostartOutcome::RegisteredForUser);
  EXPECT_EQ(values(RunScope::Machine), Values{});
  EXPECT_EQ(values(RunScope::User), Values{kEntry});

  EXPECT_EQ(applyAutostart(false, kExe, keys_), AutostartOutcome::Removed);
  EXPECT_EQ(values(RunScope::User), Values{});
}

TEST_F(ScratchRunKeys, ReportsWhatCannotBeWrittenOrRemoved) {
  putValue(RunScope::Machine, "\"C:\\old\\tessaly.exe\"");
  refuseWrites(RunScope::Machine);
  refuseWrites(RunScope::User);
  EXPECT_EQ(applyAutostart(true, kExe, keys_), AutostartOutcome::NotRegistered);
  EXPECT_EQ(values(RunScope::User), Values{});
  EXPECT_EQ(applyAutostart(false, kExe, keys_), AutostartOutcome::NotRemoved);
  EXPECT_EQ(values(RunScope::Machine), Values{R"(Tessaly="C:\old\tessaly.exe")"});
}

// What the first start looks for: the value as stored, in either root, and
// nothing for a missing key, a missing value or data that is no text.
TEST_F(ScratchRunKeys, ReadsTheValueOfEitherRoot) {
  using V = std::optional<std::string>;
  EXPECT_EQ(RegistryRunKeys("Software\\TessalyTest\\NoSuchKey").read(RunScope::User), V{});
  EXPECT_EQ(keys_.read(RunScope::Machine), V{});
  putValue(RunScope::User, "\"" + kExe + "\"");
  EXPECT_EQ(keys_.read(RunScope::User), V{"\"" + kExe + "\""});
  EXPECT_EQ(keys_.read(RunScope::Machine), V{});
  EXPECT_TRUE(isRegistered(kExe, keys_));

  const DWORD number = 1;
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, widen(path_).c_str(), L"Tessaly", REG_DWORD, &number,
                  sizeof(number));
  EXPECT_EQ(keys_.read(RunScope::Machine), V{});
  // Written by hand without its terminator.
  const wchar_t bare[] = L"C:\\x.exe";
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, widen(path_).c_str(), L"Tessaly", REG_SZ, bare,
                  static_cast<DWORD>(wcslen(bare) * sizeof(wchar_t)));
  EXPECT_EQ(keys_.read(RunScope::Machine), V{"C:\\x.exe"});
}

// A folder of the user's own, as a portable zip or a per-user install has it:
// the user may change it, so it is no place for a program every account's
// logon starts. (Wine keeps no access list given to a new folder, so the
// protected kind is left to the table of the portable rule.)
TEST(FolderTrust, AFolderOfTheUsersOwnIsWritableByOrdinaryUsers) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder =
      std::wstring(temp) + L"tessaly-trust-" + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const FolderSecurity security = readFolderSecurity(folder);
  EXPECT_TRUE(security.readable);
  EXPECT_TRUE(writableByOrdinaryUsers(security));
  RemoveDirectoryW(folder.c_str());
  EXPECT_TRUE(writableByOrdinaryUsers(readFolderSecurity(folder))) << "gone: unreadable";
}

}  // namespace
}  // namespace tessaly
