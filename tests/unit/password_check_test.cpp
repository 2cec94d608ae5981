// The prompt's acceptance rule together with where its two inputs come from:
// 屏保密码 read without a default and the backup password of 备用密码.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "config/settings_store.h"
#include "screensaver/password_check.h"
#include "tests/unit/fake_settings_file.h"

namespace tessaly {
namespace {

TEST(PasswordCheck, ExactBytesOfThePasswordOrTheBackup) {
  struct Case {
    const char* entry;
    const char* password;
    std::optional<std::string> backup;
    bool accepted;
  };
  const Case cases[] = {
      {"secret", "secret", "k3vt", true},
      {"k3vt", "secret", "k3vt", true},
      {"Secret", "secret", "k3vt", false},
      {"secret ", "secret", "k3vt", false},
      {"", "secret", "k3vt", false},
      {"k3vt", "secret", std::nullopt, false},
      {"", "", std::nullopt, true},  // 屏保密码 missing: an empty entry passes
      {"x", "", std::nullopt, false},
      {"密码", "密码", std::nullopt, true},
      {"备用", "secret", std::string("备用"), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(passwordAccepted(c.entry, c.password, c.backup), c.accepted)
        << "entry '" << c.entry << "' password '" << c.password << "'";
  }
}

// What the prompt accepts for a given config.ini, read as the prompt reads it.
TEST(PasswordCheck, TheBackupPasswordComesFrom备用密码) {
  struct Case {
    const char* name;
    std::optional<std::string> password;  // 屏保密码, stored protected; nullopt: absent
    std::optional<std::string> backup;    // 备用密码, stored protected unless empty
    std::map<std::string, bool> entries;
  };
  const Case cases[] = {
      {"nothing stored", std::nullopt, std::nullopt, {{"", true}, {"k3vt", true}, {"x", false}}},
      {"password only", "abc", std::nullopt, {{"abc", true}, {"k3vt", true}, {"", false}}},
      {"backup turned off", "abc", "", {{"abc", true}, {"k3vt", false}, {"", false}}},
      {"own backup", "abc", "zz", {{"zz", true}, {"k3vt", false}, {"abc", true}}},
  };
  for (const Case& c : cases) {
    testing::FakeSettingsFile file;
    testing::FakeVault vault;
    file.present = true;
    SettingsStore store(file, vault);
    if (c.password) store.writePassword(*c.password);
    if (c.backup) {
      store.writeSetting(keys::kBackupPassword,
                         c.backup->empty() ? "" : store.protectPassword(*c.backup));
    }
    const std::string password = store.readPassword();
    const std::optional<std::string> backup = store.readBackupPassword();
    for (const auto& [entry, accepted] : c.entries) {
      EXPECT_EQ(passwordAccepted(entry, password, backup), accepted)
          << c.name << ": entry '" << entry << "'";
    }
  }
}

}  // namespace
}  // namespace tessaly
