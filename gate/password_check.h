// Whether an entry in the password prompt opens the clock screen, and where
// the passwords it is compared with come from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/settings_store.h"

namespace tessaly {

// What config.ini holds for the prompt, read anew at every decision.
struct GatePasswords {
  // 屏保密码 is present and not empty.
  bool passwordStored = false;
  // Its text; nothing when it is stored but cannot be read (cut short at the
  // read's limit, a protected blob that does not unprotect, a file that
  // cannot be read or is no longer in a form we read), which no entry can
  // then match.
  std::optional<std::string> password;
  // 备用密码 when the user has set one; there is no built-in backup.
  std::optional<std::string> backup;
};

GatePasswords readGatePasswords(SettingsStore& store);

// `entry` is the typed text in the code page 936 form the passwords are
// stored in, or nothing when that code page cannot hold it exactly (so that
// "密码?" never opens "密码😀"). All comparisons are byte for byte and
// case-sensitive. An empty entry passes only while no password is stored.
bool passwordAccepted(const std::optional<std::string>& entry, const GatePasswords& gate);

}  // namespace tessaly
