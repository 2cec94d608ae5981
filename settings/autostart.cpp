/*
 * Decides which Run value should exist and reaches the registry only through RunKeys. Registration
 * and lookup both build on autostartCommand, so a value written here is recognised later.
 * loadSettingsAtStart uses that lookup to record an existing registration in the settings on a
 * first run.
 */
#include "settings/autostart.h"

namespace tessaly {

namespace {

// Folds only A to Z; other bytes, such as those of accented letters, must match exactly.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string autostartCommand(std::string_view executablePath) {
  std::string command;
  command.reserve(executablePath.size() + 2);
  command += '"';
  command += executablePath;
  command += '"';
  return command;
}

AutostartOutcome applyAutostart(bool enabled, std::string_view executablePath, RunKeys& keys,
                                bool machineValueAllowed) {
  if (!enabled) {
    // Both, whichever was written: an earlier run may have fallen back to the user.
    const bool machineGone = keys.remove(RunScope::Machine);
    // Taken before the && below, which would skip the per-user removal whenever the machine-wide
    // one failed.
    const bool userGone = keys.remove(RunScope::User);
    return machineGone && userGone ? AutostartOutcome::Removed : AutostartOutcome::NotRemoved;
  }
  const std::string command = autostartCommand(executablePath);
  if (!machineValueAllowed) {
    // The per-user value is written first, so a refusal here leaves an existing machine-wide
    // registration in place.
    if (!keys.set(RunScope::User, command)) return AutostartOutcome::NotRegistered;
    keys.remove(RunScope::Machine);  // refused without elevation, and then none of ours
    return AutostartOutcome::RegisteredForUser;
  }
  if (keys.set(RunScope::Machine, command)) {
    // A per-user value left by an earlier fallback would start the program twice.
    keys.remove(RunScope::User);
    return AutostartOutcome::RegisteredForMachine;
  }
  if (keys.set(RunScope::User, command)) return AutostartOutcome::RegisteredForUser;
  return AutostartOutcome::NotRegistered;
}

bool isRegistered(std::string_view executablePath, RunKeys& keys) {
  // An empty path would otherwise match an empty Run value.
  if (executablePath.empty()) return false;
  const std::string quoted = autostartCommand(executablePath);
  for (const RunScope scope : {RunScope::Machine, RunScope::User}) {
    const std::optional<std::string> value = keys.read(scope);
    if (value && (sameIgnoringCase(*value, quoted) || sameIgnoringCase(*value, executablePath))) {
      return true;
    }
  }
  return false;
}

void loadSettingsAtStart(SettingsFile& file, SettingsStore& store, AppSettings& settings,
                         std::string_view executablePath, RunKeys& runKeys) {
  // Asked before loadOrCreate, which may create the file and so hide that this is a first run.
  const bool firstRun = !file.exists();
  store.loadOrCreate(settings);
  if (!firstRun || !isRegistered(executablePath, runKeys)) return;
  store.writeSetting(keys::kAutostart, kTrue);
  settings.autostart = true;
}

}  // namespace tessaly
