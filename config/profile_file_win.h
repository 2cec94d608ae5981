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
  // For a run that may only read (the screensaver run of the .scr): nothing
  // is created or written, not even a trial file, and the file read is the
  // one readableConfigPath picks.
  static ProfileFile readOnly();
  // For tests: read-only at a fixed path.
  static ProfileFile readOnly(std::string path);

  // The path in use; decided once, at the first access.
  const std::string& path();

  bool exists() override;
  void createEmpty() override;
  std::string read(std::string_view key, std::string_view fallback) override;
  void write(std::string_view key, std::string_view value) override;
  bool holdsExactly(std::string_view text) override;

 private:
  std::optional<std::string> path_;
  bool readOnly_ = false;
};

// Decides where config.ini lives, as described for ProfileFile.
std::string chooseConfigPath(const std::string& programDirectory,
                             const std::string& appDataDirectory);

// The file a run that may not write reads: of the file beside the program and
// the per-user one, the one that exists, or the one written last when both do
// (a program writes only the file it uses). With neither, the one beside the
// program, which reads as absent.
std::string readableConfigPath(const std::string& programDirectory,
                               const std::string& appDataDirectory);

// Protects the code page 936 form of a password; a password that code page
// cannot hold exactly is not protected at all.
class DpapiVault final : public PasswordVault {
 public:
  std::optional<std::string> protect(std::string_view plain) override;
  std::optional<std::string> unprotect(std::string_view blob) override;
};

}  // namespace tessaly
