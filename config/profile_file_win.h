// config.ini through the profile functions, and the data-protection service.
#pragma once

#include <optional>
#include <string>

#include "config/settings_store.h"

namespace tessaly {

// config.ini, section MAIN, as code page 936 bytes. The file lives beside the
// executable, also when it is read-only there; only when that folder lets us
// neither write the file nor create one (an install under Program Files, say)
// does it live in %APPDATA%\Tessaly instead, starting as a copy of the file
// beside the executable when there is one.
class ProfileFile final : public SettingsFile {
 public:
  ProfileFile() = default;
  // For tests: a fixed path.
  explicit ProfileFile(std::string path) : path_(std::move(path)) {}

  // The path in use; decided once, at the first access.
  const std::string& path();

  bool exists() override;
  void createEmpty() override;
  std::string read(std::string_view key, std::string_view fallback) override;
  void write(std::string_view key, std::string_view value) override;

 private:
  std::optional<std::string> path_;
};

// Decides where config.ini lives, as described for ProfileFile.
std::string chooseConfigPath(const std::string& programDirectory,
                             const std::string& appDataDirectory);

class DpapiVault final : public PasswordVault {
 public:
  std::optional<std::string> protect(std::string_view plain) override;
  std::optional<std::string> unprotect(std::string_view blob) override;
};

}  // namespace tessaly
