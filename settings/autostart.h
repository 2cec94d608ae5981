// Start with Windows: one string value in a Run key of the registry. The
// machine-wide key comes first; a user who may not write it (no elevation) gets
// the same value under the per-user Run key instead, so ticking the box never
// silently does nothing.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

enum class RunScope { Machine, User };

// The two Run keys, reduced to what registration needs.
class RunKeys {
 public:
  virtual ~RunKeys() = default;
  // Sets the value to `command`, replacing an earlier one; false when refused.
  virtual bool set(RunScope scope, std::string_view command) = 0;
  // Deletes the value. True when it is gone afterwards, also when it never was.
  virtual bool remove(RunScope scope) = 0;
};

enum class AutostartOutcome {
  RegisteredForMachine,
  RegisteredForUser,  // the machine-wide key was refused
  NotRegistered,      // both keys were refused
  Removed,
  NotRemoved,  // a value is left that may not be deleted
};

// The registered command line: the executable's full path in double quotes.
std::string autostartCommand(std::string_view executablePath);

// Makes the Run keys agree with `enabled`. The machine-wide value only when
// `machineValueAllowed`: the executable's folder is one no ordinary account
// can write, or every account that logs on would start a file another account
// may have replaced. Otherwise the per-user value, and a machine-wide one left
// from before goes.
AutostartOutcome applyAutostart(bool enabled, std::string_view executablePath, RunKeys& keys,
                                bool machineValueAllowed = true);

}  // namespace tessaly
