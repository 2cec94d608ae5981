// Which Run keys registration writes and removes, and what it reports.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "settings/autostart.h"

namespace tessaly {
namespace {

class FakeRunKeys final : public RunKeys {
 public:
  struct Key {
    std::optional<std::string> value;
    bool refused = false;
  };
  std::map<RunScope, Key> keys{{RunScope::Machine, {}}, {RunScope::User, {}}};

  bool set(RunScope scope, std::string_view command) override {
    Key& key = keys[scope];
    if (key.refused) return false;
    key.value = std::string(command);
    return true;
  }
  bool remove(RunScope scope) override {
    Key& key = keys[scope];
    if (key.refused) return !key.value.has_value();
    key.value.reset();
    return true;
  }
};

constexpr std::string_view kExe = R"(C:\Program Files\时钟\tessaly.exe)";
const std::string kCommand = R"("C:\Program Files\时钟\tessaly.exe")";

TEST(Autostart, CommandIsTheWholePathInQuotes) {
  EXPECT_EQ(autostartCommand(kExe), kCommand);
}

TEST(Autostart, WritesAndRemovesTheRightKeys) {
  using V = std::optional<std::string>;
  const struct {
    const char* name;
    bool enabled;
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
    EXPECT_EQ(applyAutostart(c.enabled, kExe, keys), c.outcome) << c.name;
    EXPECT_EQ(keys.keys[RunScope::Machine].value, c.machineAfter) << c.name;
    EXPECT_EQ(keys.keys[RunScope::User].value, c.userAfter) << c.name;
  }
}

}  // namespace
}  // namespace tessaly
