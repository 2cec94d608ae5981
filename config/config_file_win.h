// config.ini, read and written by the program itself in the encoding it came
// in, and the data-protection service.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "config/ini_text.h"
#include "config/settings_store.h"

namespace tessaly {

// How long a read of config.ini may keep its caller waiting; a read that
// runs out counts as a failed one.
inline constexpr unsigned kConfigReadTimeLimitMs = 1000;

// config.ini, section MAIN, in code page 936 or, when the user saved it so,
// UTF-8 (with or without a byte-order mark) or UTF-16 (little or big endian,
// with its mark); a file is written back whole in the encoding it was read
// in, and a new one in code page 936. Every write goes to a new temporary
// file of an unguessable name beside it that then replaces it in one step
// (keeping its permissions), so a crash or a full disk never leaves it cut
// short.
//
// The file lives beside the executable. When it cannot be written there (the
// folder is not writable, the file is read-only or a folder of that name is in
// the way) it lives in %APPDATA%\Tessaly instead, starting as a copy of the
// file beside the executable when there is one. Once the per-user file is the
// newer of the two it stays in use, so that no change kept there is lost when
// the program's folder becomes writable again.
//
// A read that fails (another program holds the file without sharing it,
// access is denied, or no answer within kConfigReadTimeLimitMs) is retried
// for a moment, then the text last read in this process stands in; with none
// yet, keys read as absent and unreadable() says so. A file whose text is in
// no encoding we read for sure (decodeIniFile) is unreadable whatever was
// read before, and is never written. A write that cannot be stored reports
// false, changes nothing and is logged with its reason.
class ConfigFile final : public SettingsFile {
 public:
  ConfigFile() = default;
  // For tests: a fixed path.
  explicit ConfigFile(std::string path) : path_(std::move(path)) {}
  // For a run that may only read (the screensaver run of the .scr): nothing
  // is created or written, not even a trial file, and the file read is the
  // one readableConfigPath picks.
  static ConfigFile readOnly();
  // For tests: read-only at a fixed path.
  static ConfigFile readOnly(std::string path);

  // The path in use; decided at the first access, and again when either
  // file changes on disk (changedOnDisk).
  const std::string& path();

  // Whether config.ini was changed by someone else (another run such as
  // Tessaly.scr /c, or an editor) since this object last looked, read or
  // wrote: cheap enough for every tick (two time stamps). Decides the file in
  // use anew when it did, so that every run goes on with the newer one.
  bool changedOnDisk();

  bool exists() override;
  void createEmpty() override;
  std::string read(std::string_view key, std::string_view fallback) override;
  bool write(std::string_view key, std::string_view value) override;
  bool holdsExactly(std::string_view text) override;
  bool unreadable() override;
  std::string notice() override;
  void note(std::string_view line) override;
  std::string location() override { return path(); }

 private:
  enum class Outcome { Read, Absent, Failed, Unreadable };
  // The file's text now, or the reason there is none.
  Outcome load(IniFileText& file);

  // The last-write times of the file beside the program and the per-user one.
  using Stamps = std::pair<std::optional<unsigned long long>, std::optional<unsigned long long>>;
  Stamps stamps();

  std::optional<std::string> path_;
  // Set when the path was decided here rather than fixed by the caller.
  bool watched_ = false;
  std::string programDirectory_;
  std::string appData_;
  Stamps seen_;
  // Set when the file beside the program could not be used.
  std::string notice_;
  bool readOnly_ = false;
  // The text last read or written by this process.
  std::optional<IniFileText> last_;
  // A read still running after its time ran out.
  struct Pending;
  std::shared_ptr<Pending> pending_;
  unsigned long lastError_ = 0;
  // After a read that failed, later reads try once, without waiting, until then.
  unsigned long long quietUntil_ = 0;
  bool failureLogged_ = false;
  std::string problemLogged_;
};

// Decides where config.ini lives, as described for ConfigFile. `notice`, when
// given, receives a sentence for the user when the file beside the program
// exists but cannot be used; it stays empty otherwise.
std::string chooseConfigPath(const std::string& programDirectory,
                             const std::string& appDataDirectory, std::string* notice = nullptr);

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
  bool recognises(std::string_view blob) override;
};

}  // namespace tessaly
