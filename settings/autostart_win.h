// The Run keys in the registry, and the registration of the running program.
#pragma once

#include <windows.h>

#include <string>

#include "settings/autostart.h"

namespace tessaly {

inline constexpr char kRunKeyPath[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kRunValueName[] = "Tessaly";

// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, each with the Run key path, value
// "Tessaly" (REG_SZ).
class RegistryRunKeys final : public RunKeys {
 public:
  RegistryRunKeys() = default;
  // For tests: another key path under the same two roots.
  explicit RegistryRunKeys(std::string keyPath) : keyPath_(std::move(keyPath)) {}

  bool set(RunScope scope, std::string_view command) override;
  bool remove(RunScope scope) override;
  std::optional<std::string> read(RunScope scope) override;

 private:
  std::string keyPath_ = kRunKeyPath;
};

// Registers or unregisters the tray program (trayProgramPath).
AutostartOutcome applyAutostart(bool enabled);

// The start-up load, with the setup's registration of the tray program
// recorded on the first run (see the portable loadSettingsAtStart).
void loadSettingsAtStart(SettingsFile& file, SettingsStore& store, AppSettings& settings);

}  // namespace tessaly
