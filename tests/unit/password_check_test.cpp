// The prompt's acceptance rule together with where its inputs come from:
// 屏保密码 read without a default and the backup password of 备用密码.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "config/settings_store.h"
#include "gate/password_check.h"
#include "tests/unit/fake_settings_file.h"

namespace tessaly {
namespace {

TEST(PasswordCheck, ExactBytesOfThePasswordOrTheBackup) {
  struct Case {
    const char* what;
    std::optional<std::string> entry;  // nullopt: code page 936 cannot hold what was typed
    GatePasswords gate;
    bool accepted;
  };
  const GatePasswords secret{true, "secret", std::nullopt};
  const GatePasswords withBackup{true, "secret", "备用"};
  const Case cases[] = {
      {"the password", "secret", secret, true},
      {"case matters", "Secret", secret, false},
      {"a trailing space", "secret ", secret, false},
      {"empty entry", "", secret, false},
      {"no built-in backup", "k3vt", secret, false},
      {"the user's backup", "备用", withBackup, true},
      {"the password beside a backup", "secret", withBackup, true},
      {"an empty backup opens nothing", "", {true, "secret", ""}, false},
      {"屏保密码 absent: empty entry", "", {false, std::nullopt, std::nullopt}, true},
      {"屏保密码 absent: any other entry", "x", {false, std::nullopt, std::nullopt}, false},
      {"屏保密码 absent: the backup", "备用", {false, std::nullopt, "备用"}, true},
      // Stored, but unprotected to nothing or cut short: an empty entry never opens it.
      {"stored, reads as empty", "", {true, "", std::nullopt}, false},
      {"stored, cut short", "", {true, std::nullopt, std::nullopt}, false},
      {"stored, cut short, some entry", "x", {true, std::nullopt, std::nullopt}, false},
      // "密码😀" can't be typed into code page 936: whatever it came as, never.
      {"entry code page 936 cannot hold", std::nullopt, {true, "密码?", std::nullopt}, false},
      {"unholdable entry, no password stored",
       std::nullopt,
       {false, std::nullopt, std::nullopt},
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(passwordAccepted(c.entry, c.gate), c.accepted) << c.what;
  }
}

// What the prompt accepts for a given config.ini (是否密码=真 unless the case
// says otherwise), read as the prompt reads it.
TEST(PasswordCheck, WhatTheFileHoldsAndWhatCannotBeRead) {
  struct Case {
    const char* name;
    std::optional<std::string> password;  // 屏保密码 as stored; nullopt: absent
    std::optional<std::string> backup;    // 备用密码 as stored; nullopt: absent
    std::map<std::string, bool> entries;
    bool noSwitch = false;    // 是否密码 does not read either
    bool unreadable = false;  // the file exists but cannot be read
  };
  const std::string cut(kMaxValueBytes + 20, 'A');
  const Case cases[] = {
      {"nothing stored", std::nullopt, std::nullopt, {{"", true}, {"k3vt", false}, {"x", false}}},
      {"password only",
       toHex("<abc>"),
       std::nullopt,
       {{"abc", true}, {"k3vt", false}, {"", false}}},
      {"backup empty", toHex("<abc>"), "", {{"abc", true}, {"k3vt", false}, {"", false}}},
      {"own backup", toHex("<abc>"), toHex("<zz>"), {{"zz", true}, {"k3vt", false}, {"abc", true}}},
      {"backup by hand", toHex("<abc>"), "spare", {{"spare", true}, {"abc", true}}},
      {"protected empty text", toHex("<>"), std::nullopt, {{"", false}, {"x", false}}},
      {"a value cut by the read",
       cut,
       std::nullopt,
       {{"", false}, {cut.substr(0, kMaxValueBytes), false}}},
      // What cannot be read opens nothing; the backup, when it reads, still does.
      {"a blob that does not unprotect here",
       toHex("<abc"),
       "spare",
       {{"", false}, {toHex("<abc"), false}, {"abc", false}, {"spare", true}}},
      {"a password typed by hand in hex digits",
       "1234",
       std::nullopt,
       {{"1234", true}, {"", false}}},
      {"the file cannot be read",
       toHex("<abc>"),
       "spare",
       {{"", false}, {"abc", false}, {"spare", false}},
       false,
       true},
      {"neither the password nor its switch reads",
       std::nullopt,
       std::nullopt,
       {{"", false}, {"k3vt", false}},
       true},
  };
  for (const Case& c : cases) {
    testing::FakeSettingsFile file;
    testing::FakeVault vault;
    file.present = true;
    SettingsStore store(file, vault);
    if (!c.noSwitch) file.write(keys::kPasswordEnabled, kTrue);
    if (c.password) file.write(keys::kPassword, *c.password);
    if (c.backup) file.write(keys::kBackupPassword, *c.backup);
    file.failReads = c.unreadable;
    const GatePasswords gate = readGatePasswords(store);
    for (const auto& [entry, accepted] : c.entries) {
      EXPECT_EQ(passwordAccepted(entry, gate), accepted)
          << c.name << ": entry '" << entry.substr(0, 20) << "'";
    }
  }
}

}  // namespace
}  // namespace tessaly
