/*
 * Carries the portable autostart rules to the Windows registry. RegistryRunKeys opens a key for
 * each call with just the access that call needs, and converts between the program's narrow
 * strings and the registry's wide ones. The two free functions at the end supply the tray
 * program's path, and applyAutostart also works out from its folder's security whether the
 * machine-wide value is allowed.
 */
#include "settings/autostart_win.h"

#include "base/handles_win.h"
#include "app/paths_win.h"
#include "base/text_win.h"
#include "settings/folder_trust_win.h"

namespace tessaly {

namespace {

HKEY rootOf(RunScope scope) {
  return scope == RunScope::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// The status goes out beside the handle because remove() must tell a key that does not exist from
// one it may not open; both give an empty handle.
UniqueRegKey openKey(RunScope scope, const std::wstring& path, REGSAM access, LSTATUS& status) {
  HKEY key = nullptr;
  status = RegOpenKeyExW(rootOf(scope), path.c_str(), 0, access, &key);
  return UniqueRegKey(status == ERROR_SUCCESS ? key : nullptr);
}

}  // namespace

// The wide functions: a path with characters outside the system's ANSI code
// page must reach the registry intact, or Windows could not start it.
bool RegistryRunKeys::set(RunScope scope, std::string_view command) {
  const std::wstring path = widen(keyPath_);
  LSTATUS status = 0;
  UniqueRegKey key = openKey(scope, path, KEY_SET_VALUE, status);
  if (!key) {
    HKEY created = nullptr;
    // Reached after any failed open, not only a missing key. RegCreateKeyExW opens the key if it
    // exists after all, so a refusal shows up here as false.
    if (RegCreateKeyExW(rootOf(scope), path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &created, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    key.reset(created);
  }
  const std::wstring data = widen(command);
  // The registry counts bytes and wants the terminator included: 10 characters make (10 + 1) * 2 =
  // 22 bytes.
  const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key.get(), widen(kRunValueName).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(data.c_str()), bytes) == ERROR_SUCCESS;
}

bool RegistryRunKeys::remove(RunScope scope) {
  const std::wstring path = widen(keyPath_);
  const std::wstring name = widen(kRunValueName);
  LSTATUS status = 0;
  UniqueRegKey key = openKey(scope, path, KEY_SET_VALUE, status);
  if (status == ERROR_FILE_NOT_FOUND) return true;
  if (!key) {
    // Refused: that is only a failure when there is a value to delete.
    UniqueRegKey readable = openKey(scope, path, KEY_QUERY_VALUE, status);
    if (status == ERROR_FILE_NOT_FOUND) return true;
    if (!readable) return false;
    return RegQueryValueExW(readable.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_FILE_NOT_FOUND;
  }
  status = RegDeleteValueW(key.get(), name.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

std::optional<std::string> RegistryRunKeys::read(RunScope scope) {
  LSTATUS status = 0;
  UniqueRegKey key = openKey(scope, widen(keyPath_), KEY_QUERY_VALUE, status);
  if (!key) return std::nullopt;
  const std::wstring name = widen(kRunValueName);
  DWORD type = 0;
  DWORD bytes = 0;
  // With no buffer this call yields only type and size. Values that are not strings count as
  // absent; a REG_EXPAND_SZ comes back with its variables unexpanded.
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return std::nullopt;
  }
  // One spare character: the stored data need not end in a terminator.
  std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
  // For 20 stored bytes the buffer holds 11 characters, so 22 bytes are offered. A value that
  // outgrows this between the two calls fails the second one and reads as absent.
  bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type,
                       reinterpret_cast<BYTE*>(data.data()), &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The second call has set bytes to what it really copied, which drops the spare character; the
  // loop then strips stored terminators.
  data.resize(bytes / sizeof(wchar_t));
  while (!data.empty() && data.back() == L'\0') data.pop_back();
  return narrow(data);
}

AutostartOutcome applyAutostart(bool enabled) {
  RegistryRunKeys keys;
  // From the settings run of Tessaly.scr too, Windows is to start the tray program.
  const std::string program = trayProgramPath();
  const auto slash = program.find_last_of('\\');
  const std::string folder = slash == std::string::npos ? program : program.substr(0, slash);
  const bool protectedFolder = !writableByOrdinaryUsers(readFolderSecurity(widen(folder)));
  return applyAutostart(enabled, program, keys, protectedFolder);
}

void loadSettingsAtStart(SettingsFile& file, SettingsStore& store, AppSettings& settings) {
  RegistryRunKeys keys;
  loadSettingsAtStart(file, store, settings, trayProgramPath(), keys);
}

}  // namespace tessaly
