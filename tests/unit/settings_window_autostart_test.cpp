// Which Run keys registration writes and removes, and what it reports.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/autostart.h"
#include "settings/folder_trust.h"
#include "tests/unit/fake_settings_file.h"

namespace tessaly {
namespace {

// Keeps the two Run values in memory. A key marked as refused can still be read but not changed,
// which is how the tests play an account without the right to write the machine-wide key.
class FakeRunKeys final : public RunKeys {
 public:
  struct Key {
    // nullopt means that no value is registered, which is not the same as an empty command.
    std::optional<std::string> value;
    bool refused = false;
  };
  std::map<RunScope, Key> keys{{RunScope::Machine, {}}, {RunScope::User, {}}};

  bool set(RunScope scope, std::string_view command) override {
    // A new command replaces the old one, so registering twice leaves a single value.
    Key& key = keys[scope];
    if (key.refused) return false;
    key.value = std::string(command);
    return true;
  }
  bool remove(RunScope scope) override {
    Key& key = keys[scope];
    // Removing from a refused key succeeds when there is nothing to remove, since the wanted state
    // already holds. Clearing can thus report Removed without any right to the machine key, and
    // fails only if a value stays behind.
    if (key.refused) return !key.value.has_value();
    key.value.reset();
    return true;
  }
  std::optional<std::string> read(RunScope scope) override { return keys[scope].value; }
};

constexpr std::string_view kExe = R"(C:\Program Files\时钟\tessaly.exe)";
// The path contains a space, so the quotes are what keeps it together as one program name on a
// command line.
const std::string kCommand = R"("C:\Program Files\时钟\tessaly.exe")";

TEST(Autostart, CommandIsTheWholePathInQuotes) {
  EXPECT_EQ(autostartCommand(kExe), kCommand);
}

// Registering tries the machine key first. If that works, the per-user value is removed, so the
// program is not started twice at logon; if it is refused, the command goes to the user key.
// Clearing works on both keys even when the first fails: in the last case the machine value stays
// and NotRemoved is reported, yet the user value is gone.
TEST(Autostart, WritesAndRemovesTheRightKeys) {
  using V = std::optional<std::string>;
  const struct {
    const char* name;
    bool enabled;
    // The braces give value and refused, so {{}, true} is an empty key that cannot be written and
    // {kCommand} one that holds the command and can be changed.
    FakeRunKeys::Key machineBefore, userBefore;
    AutostartOutcome outcome;
    V machineAfter, userAfter;
  } cases[] = {
      {"machine-wide when allowed",
       true,
       {},
       {},
       AutostartOutcome::RegisteredForMachine,
       kCommand,
       {}},
      {"again replaces, never adds",
       true,
       {kCommand},
       {},
       AutostartOutcome::RegisteredForMachine,
       kCommand,
       {}},
      {"a per-user value left by a fallback goes",
       true,
       {},
       {"\"old\""},
       AutostartOutcome::RegisteredForMachine,
       kCommand,
       {}},
      {"per user when the machine key is refused",
       true,
       {{}, true},
       {},
       AutostartOutcome::RegisteredForUser,
       {},
       kCommand},
      {"nothing when both are refused",
       true,
       {{}, true},
       {{}, true},
       AutostartOutcome::NotRegistered,
       {},
       {}},
      {"clearing removes both", false, {kCommand}, {kCommand}, AutostartOutcome::Removed, {}, {}},
      {"clearing with no value is fine", false, {}, {}, AutostartOutcome::Removed, {}, {}},
      {"clearing a refused key without value is fine",
       false,
       {{}, true},
       {kCommand},
       AutostartOutcome::Removed,
       {},
       {}},
      {"a refused machine value stays and is reported",
       false,
       {kCommand, true},
       {kCommand},
       AutostartOutcome::NotRemoved,
       kCommand,
       {}},
  };
  for (const auto& c : cases) {
    FakeRunKeys keys;
    keys.keys[RunScope::Machine] = c.machineBefore;
    keys.keys[RunScope::User] = c.userBefore;
    // The call leaves out the fourth argument, and the default allows the machine-wide value;
    // AWritableFolderGetsOnlyThePerUserValue passes false.
    EXPECT_EQ(applyAutostart(c.enabled, kExe, keys), c.outcome) << c.name;
    EXPECT_EQ(keys.keys[RunScope::Machine].value, c.machineAfter) << c.name;
    EXPECT_EQ(keys.keys[RunScope::User].value, c.userAfter) << c.name;
  }
}

// The setup registers the program without touching config.ini; the first start
// records that registration in the file the settings window reads.
TEST(Autostart, FirstStartRecordsTheSetupsRegistration) {
  using V = std::optional<std::string>;
  const std::string other = R"("D:\便携\tessaly.exe")";
  // On a first run, a value in either key counts as this program's registration if it names the
  // same path. Quotes and letter case make no difference, but another folder or an added argument
  // does. With a file already there the stored flag wins, whatever the keys hold.
  const struct {
    const char* name;
    bool fileThere;
    const char* storedFlag;  // 是否自启 in an existing file
    V machine, user;
    bool autostart;
  } cases[] = {
      {"first run, per-user value of the setup", false, nullptr, {}, kCommand, true},
      {"first run, machine-wide value", false, nullptr, kCommand, {}, true},
      {"first run, the path in other letter case",
       false,
       nullptr,
       {},
       R"("c:\PROGRAM FILES\时钟\TESSALY.EXE")",
       true},
      {"first run, the bare path", false, nullptr, {}, std::string(kExe), true},
      {"first run, nothing registered", false, nullptr, {}, {}, false},
      {"first run, another copy registered", false, nullptr, {}, other, false},
      {"first run, the path with arguments", false, nullptr, {}, kCommand + " /s", false},
      {"a later start keeps the user's choice", true, "假", {}, kCommand, false},
      {"a later start reads the flag", true, "真", {}, {}, true},
  };
  for (const auto& c : cases) {
    testing::FakeSettingsFile file;
    testing::FakeVault vault;
    SettingsStore store(file, vault);
    if (c.fileThere) {
      file.present = true;
      file.lines = {{"屏保亮度", "90"}, {"是否自启", c.storedFlag}};
    }
    FakeRunKeys keys;
    // Only the value is set and neither key is refused, so a start that wrongly registered or
    // removed something would succeed in doing so and show in the checks at the end.
    keys.keys[RunScope::Machine].value = c.machine;
    keys.keys[RunScope::User].value = c.user;
    AppSettings settings;
    SettingsStore::applyDefaults(settings);
    loadSettingsAtStart(file, store, settings, kExe, keys);
    EXPECT_EQ(settings.autostart, c.autostart) << c.name;
    std::vector<std::string> writes;
    if (!c.fileThere) {
      // The first-run file as ever, then the one change; the key keeps its place.
      writes = {"是否自启=假",    "是否密码=假",    "屏保密码=3C6B3376743E", "是否自定义阈值=假",
                "自定义阈值=120", "自定义热键=122", "屏保亮度=90",           "小时制=12小时"};
      // The first run writes the flag as 假 before the registration is recorded, so a found one
      // appears as a ninth write. That write changes the existing line instead of adding one,
      // which the check on the first line confirms.
      if (c.autostart) writes.push_back("是否自启=真");
      EXPECT_EQ(file.lines.front().first, "是否自启") << c.name;
    }
    EXPECT_EQ(file.writes, writes) << c.name;
    // storedFlag is null when there is no file; the condition keeps it from being turned into a
    // string then.
    EXPECT_EQ(file.value("是否自启"), c.fileThere ? V(c.storedFlag) : V(c.autostart ? "真" : "假"))
        << c.name;
    // Reading never registers or removes anything.
    EXPECT_EQ(keys.keys[RunScope::Machine].value, c.machine) << c.name;
    EXPECT_EQ(keys.keys[RunScope::User].value, c.user) << c.name;
  }
}

// An executable in a folder ordinary accounts may write (per user, portable):
// never the machine-wide value, which every account's logon would run.
TEST(Autostart, AWritableFolderGetsOnlyThePerUserValue) {
  using V = std::optional<std::string>;
  // Neither row refuses the machine key, so its staying empty is due to the folder alone. An
  // earlier machine-wide value is removed as well, and a refused user key does not lead back to
  // the machine key: the result is NotRegistered.
  const struct {
    const char* name;
    FakeRunKeys::Key machineBefore, userBefore;
    AutostartOutcome outcome;
    V machineAfter, userAfter;
  } cases[] = {
      {"per user although the machine key could be written",
       {},
       {},
       AutostartOutcome::RegisteredForUser,
       {},
       kCommand},
      {"an earlier machine-wide value goes",
       {kCommand},
       {},
       AutostartOutcome::RegisteredForUser,
       {},
       kCommand},
      {"nothing when the user key is refused",
       {},
       {{}, true},
       AutostartOutcome::NotRegistered,
       {},
       {}},
  };
  for (const auto& c : cases) {
    FakeRunKeys keys;
    keys.keys[RunScope::Machine] = c.machineBefore;
    keys.keys[RunScope::User] = c.userBefore;
    EXPECT_EQ(applyAutostart(true, kExe, keys, false), c.outcome) << c.name;
    EXPECT_EQ(keys.keys[RunScope::Machine].value, c.machineAfter) << c.name;
    EXPECT_EQ(keys.keys[RunScope::User].value, c.userAfter) << c.name;
  }
}

TEST(FolderTrust, OnlyAFolderNoOrdinaryAccountCanChangeIsProtected) {
  // The rights are bit masks that overlap. kModify and kFull contain the kAddFile bit (0xBF & 0x02
  // is not zero), kReadExecute does not (0xA9 & 0x02 is 0). kGenericWrite shares no bit with
  // kAddFile or kWriteDac, so it has to be looked for separately.
  constexpr std::uint32_t kReadExecute = 0x001200A9;
  constexpr std::uint32_t kModify = 0x001301BF;
  constexpr std::uint32_t kFull = 0x001F01FF;
  constexpr std::uint32_t kGenericWrite = 0x40000000;
  constexpr std::uint32_t kAddFile = 0x0002;
  constexpr std::uint32_t kWriteDac = 0x00040000;
  using T = Trustee;
  // Program Files as Windows sets it up.
  const std::vector<AccessEntry> programFiles = {
      {T::kTrustedInstaller, true, kFull, false}, {T::kSystem, true, kModify, false},
      {T::kAdministrators, true, kModify, false}, {T::kOther, true, kReadExecute, false},
      {T::kCreatorOwner, true, 0x10000000, true}, {T::kSystem, true, 0x10000000, true}};
  // Adds one entry to a copy of the Program Files list, so whatever changes in the answer comes
  // from that entry.
  const auto with = [&](AccessEntry extra) {
    auto entries = programFiles;
    entries.push_back(extra);
    return entries;
  };
  // The folder's fields are whether it could be read, whether it has an access list, its owner and
  // the entries. The owner counts by itself, because on Windows an owner may change the access
  // list: the same entries give true under T::kOther. Entries that apply only to what is made
  // inside, and deny entries, grant nothing on the folder. A folder that cannot be read counts as
  // writable, so doubt never leads to the machine-wide value.
  const struct {
    const char* name;
    FolderSecurity folder;
    bool writable;
  } cases[] = {
      {"Program Files", {true, true, T::kTrustedInstaller, programFiles}, false},
      {"owned by the administrators", {true, true, T::kAdministrators, programFiles}, false},
      {"owned by a user (a per-user folder)", {true, true, T::kOther, programFiles}, true},
      {"users may add files",
       {true, true, T::kAdministrators, with({T::kOther, true, kAddFile})},
       true},
      {"users may write the access list",
       {true, true, T::kAdministrators, with({T::kOther, true, kWriteDac})},
       true},
      {"users may write, generically",
       {true, true, T::kAdministrators, with({T::kOther, true, kGenericWrite})},
       true},
      {"users' write rights only for what is made inside",
       {true, true, T::kAdministrators, with({T::kOther, true, kModify, true})},
       false},
      {"a deny entry grants nothing",
       {true, true, T::kAdministrators, with({T::kOther, false, kFull})},
       false},
      {"no access list: everyone may", {true, false, T::kAdministrators, {}}, true},
      {"unreadable", {false, true, T::kAdministrators, programFiles}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(writableByOrdinaryUsers(c.folder), c.writable) << c.name;
  }
}

}  // namespace
}  // namespace tessaly
