// Start with Windows: one string value in a Run key of the registry. The
// machine-wide key comes first; a user who may not write it (no elevation) gets
// the same value under the per-user Run key instead, so ticking the box never
// silently does nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/settings_store.h"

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
  // The value, or nothing when there is none or it may not be read.
  virtual std::optional<std::string> read(RunScope scope) = 0;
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

// True when a Run value, machine-wide or per user, starts `executablePath`:
// the path in double quotes as registration writes it, or bare. Windows paths
// ignore the case of their letters.
bool isRegistered(std::string_view executablePath, RunKeys& keys);

// The start-up load of config.ini. The setup's 开机自启 writes the per-user Run
// value but leaves config.ini alone (a file written before the first start
// would turn the first start into a later one), so the settings window would
// show the box clear. On the first run, once the first-run keys are written,
// a Run value that already starts this program is recorded as 是否自启=真. A
// later start takes the file as it is: from then on the box is the user's.
void loadSettingsAtStart(SettingsFile& file, SettingsStore& store, AppSettings& settings,
                         std::string_view executablePath, RunKeys& runKeys);

}  // namespace tessaly
