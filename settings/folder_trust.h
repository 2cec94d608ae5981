// Whether a folder is one only administrators can change. A machine-wide Run
// value makes every account that logs on start the file it names, so it may
// only name a file that no ordinary account can replace.
#pragma once

#include <cstdint>
#include <vector>

namespace tessaly {

// Whom an access entry or the owner stands for.
enum class Trustee {
  kAdministrators,
  kSystem,
  kTrustedInstaller,
  kCreatorOwner,  // a placeholder for inheritance; grants nothing itself
  kOther,         // any user or group an ordinary account may belong to
};

struct AccessEntry {
  Trustee who = Trustee::kOther;
  bool allows = true;  // an allow entry; deny entries only take away
  std::uint32_t mask = 0;
  bool inheritOnly = false;  // applies to what is made inside, not to the folder
};

struct FolderSecurity {
  bool readable = false;  // the security information could be read at all
  bool hasDacl = false;   // no access list at all: everyone may do everything
  Trustee owner = Trustee::kOther;
  std::vector<AccessEntry> entries;
};

// The rights that let an account put a file into the folder, replace or
// delete one, or change who may: add file or folder, write attributes or
// extended attributes, delete child, delete, write DAC, write owner, and the
// generic write and all.
inline constexpr std::uint32_t kFolderWriteRights = 0x0002 | 0x0004 | 0x0010 | 0x0040 | 0x0100 |
                                                    0x00010000 | 0x00040000 | 0x00080000 |
                                                    0x40000000 | 0x10000000;

// True unless only administrators, the system and the installer service can
// change the folder; what cannot be read counts as writable.
bool writableByOrdinaryUsers(const FolderSecurity& folder);

}  // namespace tessaly
