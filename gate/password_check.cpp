#include "gate/password_check.h"

namespace tessaly {

namespace {
// A stored text that filled the profile read's buffer was cut: what was read
// is not what was written.
std::optional<std::string> readWhole(SettingsStore& store, std::string_view stored) {
  if (stored.size() >= kMaxValueBytes) return std::nullopt;
  return store.storedPasswordForGate(stored);
}
}  // namespace

GatePasswords readGatePasswords(SettingsStore& store) {
  GatePasswords gate;
  // A file that cannot be read holds a password nobody can match.
  if (store.fileUnreadable()) {
    gate.passwordStored = true;
    return gate;
  }
  const std::string stored = store.readSetting(keys::kPassword);
  gate.passwordStored = !stored.empty();
  if (gate.passwordStored) {
    gate.password = readWhole(store, stored);
  } else if (store.readSetting(keys::kPasswordEnabled).empty()) {
    // Neither the password nor its switch reads: the gate was closed by a
    // file that is no longer in a form we read (saved in another encoding,
    // say), and its password is unknown, not empty.
    gate.passwordStored = true;
  }
  const std::string backup = store.readSetting(keys::kBackupPassword);
  if (!backup.empty()) gate.backup = readWhole(store, backup);
  return gate;
}

bool passwordAccepted(const std::optional<std::string>& entry, const GatePasswords& gate) {
  if (!entry) return false;
  if (gate.backup && !gate.backup->empty() && *entry == *gate.backup) return true;
  // With 屏保密码 gone from the file the password is the empty text.
  if (!gate.passwordStored) return entry->empty();
  // A stored value that unprotects to nothing still never opens on an empty entry.
  if (entry->empty()) return false;
  return gate.password && *entry == *gate.password;
}

}  // namespace tessaly
