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
  // False when the value could not be stored; the file is then as it was.
  virtual bool write(std::string_view key, std::string_view value) = 0;
  // Whether the file's code page holds every character of a text exactly; a
  // text it cannot hold would come back altered (or by a best-fit neighbour).
  virtual bool holdsExactly(std::string_view /*text*/) { return true; }
  // The file exists but nothing of it could be read yet in this process (it
  // is held by another program, or access is denied): every key reads as
  // absent, which says nothing of what it holds.
  virtual bool unreadable() { return false; }
  // A sentence for the user about where settings are kept, when that is not
  // where they would look; empty otherwise.
  virtual std::string notice() { return {}; }
  // The file in use, as the user finds it (a full path); empty where there
  // is no such file.
  virtual std::string location() { return {}; }
  // Tells the log (on Windows) what the load made of a value (a key brought
  // into its range).
  virtual void note(std::string_view /*line*/) {}
};

// Protects secrets for the current user (the data-protection service on Windows).
class PasswordVault {
 public:
  virtual ~PasswordVault() = default;
  // The protected blob of `plain`, or nothing when protection fails.
  virtual std::optional<std::string> protect(std::string_view plain) = 0;
  // The plain bytes of a blob, or nothing when it does not unprotect.
  virtual std::optional<std::string> unprotect(std::string_view blob) = 0;
  // Whether bytes have the form of a blob this vault makes (whether or not
  // it unprotects here), as opposed to text someone typed.
  virtual bool recognises(std::string_view /*blob*/) { return false; }
};

class SettingsStore {
 public:
  SettingsStore(SettingsFile& file, PasswordVault& vault) : file_(file), vault_(vault) {}

  // A key's text; without a default an absent key reads as the empty text.
  std::string readSetting(std::string_view key, std::string_view fallback = {});
  // False when the file could not store it.
  bool writeSetting(std::string_view key, std::string_view value);
  // How many writes the file has refused since this store was made.
  unsigned refusedWrites() const { return refusedWrites_; }
  bool fileUnreadable() { return file_.unreadable(); }
  std::string fileNotice() { return file_.notice(); }
  // Which config.ini is in use (beside the program or the per-user copy), for
  // the settings window to show.
  std::string fileInUse() { return file_.location(); }

  // The stored form of a password: the protected blob as upper-case hex. When
  // protection fails nothing is stored rather than the password in the clear.
  std::string protectPassword(std::string_view plain);
  // The password of a stored text. A text that is not hex or does not unprotect
  // is taken as the password itself (written by hand).
  std::string unprotectPassword(std::string_view stored);

  // The password of a stored text as the prompt takes it: like
  // unprotectPassword, but a protected blob that does not unprotect here (the
  // file came from another account or machine, or was damaged) is no
  // password at all rather than its own hex.
  std::optional<std::string> storedPasswordForGate(std::string_view stored);

  // 屏保密码 read and unprotected; an absent key or empty text gives `fallback`.
  std::string readPassword(std::string_view fallback = {});
  // False, with the file untouched, when the password cannot be protected, the
  // file cannot hold its characters exactly (an empty or clear value on disk
  // would open the prompt to anyone) or the file cannot be written.
  bool writePassword(std::string_view plain);
  // The backup password the prompt accepts as well: only one the user has put
  // into 备用密码; nothing while the key is absent or empty.
  std::optional<std::string> readBackupPassword();
  bool holdsExactly(std::string_view text) { return file_.holdsExactly(text); }

  static void applyDefaults(AppSettings& settings);
  // The start-up load: the first run writes the eight keys, a later run reads
  // them. A file that exists but cannot be read leaves the first-run values
  // with the password switch on: what it holds is unknown, and the gate
  // stays closed until it can be read. Nothing is written to it.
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
  bool write(std::string_view key, std::string_view value);
  // A key's value in force by `inForce`; a text that is not that value
  // written plainly (out of range, not a number) is noted.
  // A numeric key's value in force; an absent key gives the first-run value.
  int numberInForce(std::string_view key, int (*inForce)(std::string_view));
  // A time key's minutes; a text that is not a time is noted and gives `fallback`.
  int timeInForce(std::string_view key, int fallback);

  SettingsFile& file_;
  PasswordVault& vault_;
  unsigned refusedWrites_ = 0;
};

}  // namespace tessaly
