#include "settings/autostart.h"

namespace tessaly {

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
    const bool userGone = keys.remove(RunScope::User);
    return machineGone && userGone ? AutostartOutcome::Removed : AutostartOutcome::NotRemoved;
  }
  const std::string command = autostartCommand(executablePath);
  if (!machineValueAllowed) {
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

}  // namespace tessaly
