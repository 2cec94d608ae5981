// The settings store: the one reader and writer of config.ini, section MAIN.
// The file and the data-protection service are reached through two small
// interfaces so that the load rules run the same on every platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace tessaly {

// config.ini, section MAIN. Texts are UTF-8 here; the Windows side stores them
// as code page 936.
class SettingsFile {
 public:
  virtual ~SettingsFile() = default;
  virtual bool exists() = 0;
  // Creates the file with no bytes in it.
  virtual void createEmpty() = 0;
  // The value of `key`, or `fallback` when the key is absent. Long values are
  // cut to kMaxValueBytes bytes.
  virtual std::string read(std::string_view key, std::string_view fallback) = 0;
  virtual void write(std::string_view key, std::string_view value) = 0;
  // Whether the file's code page holds every character of a text exactly; a
  // text it cannot hold would come back altered (or by a best-fit neighbour).
  virtual bool holdsExactly(std::string_view /*text*/) { return true; }
};

// Protects secrets for the current user (the data-protection service on Windows).
class PasswordVault {
 public:
  virtual ~PasswordVault() = default;
  // The protected blob of `plain`, or nothing when protection fails.
  virtual std::optional<std::string> protect(std::string_view plain) = 0;
  // The plain bytes of a blob, or nothing when it does not unprotect.
  virtual std::optional<std::string> unprotect(std::string_view blob) = 0;
};

class SettingsStore {
 public:
  SettingsStore(SettingsFile& file, PasswordVault& vault) : file_(file), vault_(vault) {}

  // A key's text; without a default an absent key reads as the empty text.
  std::string readSetting(std::string_view key, std::string_view fallback = {});
  void writeSetting(std::string_view key, std::string_view value);

  // The stored form of a password: the protected blob as upper-case hex. When
  // protection fails nothing is stored rather than the password in the clear.
  std::string protectPassword(std::string_view plain);
  // The password of a stored text. A text that is not hex or does not unprotect
  // is taken as the password itself (written by hand).
  std::string unprotectPassword(std::string_view stored);

  // 屏保密码 read and unprotected; an absent key or empty text gives `fallback`.
  std::string readPassword(std::string_view fallback = {});
  // False, with the file untouched, when the password cannot be protected or
  // the file cannot hold its characters exactly: an empty or clear value on
  // disk would open the prompt to anyone.
  bool writePassword(std::string_view plain);
  // The backup password the prompt accepts as well: only one the user has put
  // into 备用密码; nothing while the key is absent or empty.
  std::optional<std::string> readBackupPassword();
  bool holdsExactly(std::string_view text) { return file_.holdsExactly(text); }

  static void applyDefaults(AppSettings& settings);
  // The start-up load: the first run writes the eight keys, a later run reads them.
  void loadOrCreate(AppSettings& settings);
  // Brightness and hour format as the start-up load would leave them, for a
  // run that shows the clock and may change nothing: no file gives the
  // defaults, and a file whose 屏保亮度 is missing or empty gives 90 and
  // "12小时", which the load would have written. 防烧屏 as the file says, off
  // while absent. Nothing is created or written.
  void readDisplaySettings(AppSettings& settings);
  // The 显示 tab's keys as the file says; each absent, empty or unreadable one
  // gives its default. Both loads above read them too.
  void readViewExtras(AppSettings& settings);

 private:
  SettingsFile& file_;
  PasswordVault& vault_;
};

}  // namespace tessaly
