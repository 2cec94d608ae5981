/*
 * Judges from a folder's owner and access list whether an unprivileged account may change it; the
 * first sign that one may settles it.
 */
#include "settings/folder_trust.h"

namespace tessaly {

namespace {
bool privileged(Trustee who) {
  return who == Trustee::kAdministrators || who == Trustee::kSystem ||
         who == Trustee::kTrustedInstaller;
}
}  // namespace

bool writableByOrdinaryUsers(const FolderSecurity& folder) {
  if (!folder.readable || !folder.hasDacl) return true;
  // The owner may always rewrite the access list.
  if (!privileged(folder.owner)) return true;
  for (const AccessEntry& entry : folder.entries) {
    // Deny entries are skipped, not subtracted, so a denial never offsets an allow entry.
    if (!entry.allows || entry.inheritOnly || (entry.mask & kFolderWriteRights) == 0) continue;
    if (entry.who == Trustee::kCreatorOwner) continue;
    if (!privileged(entry.who)) return true;
  }
  return false;
}

}  // namespace tessaly
