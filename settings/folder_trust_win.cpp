/*
 * Reads a folder's owner and access list from Windows and turns them into the plain records that
 * the portable rule judges, with trusteeOf reducing each SID to a Trustee. When the read fails,
 * the result keeps its defaults, and the rule takes that as writable.
 */
#include "settings/folder_trust_win.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "base/handles_win.h"

namespace tessaly {

namespace {

// The installer service's own account, owner of the system's files.
constexpr wchar_t kTrustedInstaller[] =
    L"S-1-5-80-956008885-3418522649-1831038044-1851658352-3929034154";

// A SID that is missing, invalid or not recognised becomes kOther, the unprivileged answer.
Trustee trusteeOf(PSID sid) {
  if (!sid || !IsValidSid(sid)) return Trustee::kOther;
  if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) return Trustee::kAdministrators;
  if (IsWellKnownSid(sid, WinLocalSystemSid)) return Trustee::kSystem;
  if (IsWellKnownSid(sid, WinCreatorOwnerSid)) return Trustee::kCreatorOwner;
  PSID installer = nullptr;
  if (ConvertStringSidToSidW(kTrustedInstaller, &installer)) {
    const bool same = EqualSid(sid, installer) != FALSE;
    // ConvertStringSidToSidW allocates the SID, so it is freed here, after the comparison and
    // before either return.
    LocalFree(installer);
    if (same) return Trustee::kTrustedInstaller;
  }
  return Trustee::kOther;
}

}  // namespace

FolderSecurity readFolderSecurity(const std::wstring& folder) {
  FolderSecurity result;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                            &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return result;
  }
  // owner and dacl point into the descriptor, so it has to be held until the last entry is read.
  UniqueLocal held(descriptor);
  result.readable = true;
  result.owner = trusteeOf(owner);
  result.hasDacl = dacl != nullptr;
  // A null list grants everyone everything, while a list with no entries grants nothing; the
  // second goes on with hasDacl true and entries empty.
  if (!dacl) return result;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* raw = nullptr;
    if (!GetAce(dacl, i, &raw)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(raw);
    AccessEntry entry;
    entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
    if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
      auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(raw);
      entry.allows = true;
      entry.mask = ace->Mask;
      // SidStart is only the first word of a SID stored inside the entry, so its address serves as
      // the SID pointer.
      entry.who = trusteeOf(&ace->SidStart);
    } else if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
      auto* ace = static_cast<ACCESS_DENIED_ACE*>(raw);
      entry.allows = false;
      entry.mask = ace->Mask;
      entry.who = trusteeOf(&ace->SidStart);
    } else {
      // An entry of a kind not read here (callback, object): assume the worst.
      entry.allows = true;
      entry.mask = kFolderWriteRights;
      entry.who = Trustee::kOther;
    }
    result.entries.push_back(entry);
  }
  return result;
}

}  // namespace tessaly
