#include "config/profile_file_win.h"

#include <windows.h>
#include <shlobj.h>
#include <wincrypt.h>

#include <vector>

#include "base/handles_win.h"
#include "base/system_library_win.h"
#include "app/paths_win.h"
#include "base/text_win.h"

namespace tessaly {

namespace {

constexpr char kFileName[] = "config.ini";

// The ANSI profile functions read their path in the system's code page. A path
// that code page cannot spell is handed over in its short form instead.
std::string ansiPath(const std::string& path) {
  const std::wstring wide = widen(path);
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0,
                                    nullptr, &lossy);
  if (n > 0 && !lossy) {
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, out.data(), n, nullptr,
                        nullptr);
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
  }
  // Shorten the folder (the file itself may not exist yet).
  const auto slash = wide.find_last_of(L'\\');
  const std::wstring folder = slash == std::wstring::npos ? L"." : wide.substr(0, slash);
  std::wstring shortFolder(MAX_PATH, L'\0');
  const DWORD len = GetShortPathNameW(folder.c_str(), shortFolder.data(), MAX_PATH);
  if (len == 0 || len >= MAX_PATH) return utf8ToGbk(path);
  shortFolder.resize(len);
  std::wstring shortPath = shortFolder + wide.substr(slash == std::wstring::npos ? 0 : slash);
  const int m = WideCharToMultiByte(CP_ACP, 0, shortPath.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(m > 0 ? m : 1), '\0');
  WideCharToMultiByte(CP_ACP, 0, shortPath.c_str(), -1, out.data(), m, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

// Whether a file can be made in the folder: a trial file that goes away when
// closed.
bool folderWritable(const std::string& folder) {
  const std::wstring probe = widen(folder + "\\config.ini.probe");
  UniqueFile file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return static_cast<bool>(file);
}

bool fileWritable(const std::string& path) {
  UniqueFile file(CreateFileW(widen(path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(file);
}

std::string roamingAppData() {
  wchar_t buffer[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer))) {
    return {};
  }
  return narrow(buffer);
}

std::optional<ULONGLONG> lastWritten(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
         data.ftLastWriteTime.dwLowDateTime;
}

constexpr char kPerUserFolder[] = "\\Tessaly";

}  // namespace

std::string readableConfigPath(const std::string& programDirectory,
                               const std::string& appDataDirectory) {
  const std::string beside = programDirectory + "\\" + kFileName;
  if (appDataDirectory.empty()) return beside;
  const std::string perUser = appDataDirectory + kPerUserFolder + "\\" + kFileName;
  const auto besideTime = lastWritten(beside);
  const auto perUserTime = lastWritten(perUser);
  if (perUserTime && (!besideTime || *perUserTime > *besideTime)) return perUser;
  return beside;
}

ProfileFile ProfileFile::readOnly() {
  return readOnly(readableConfigPath(runDirectory(), roamingAppData()));
}

ProfileFile ProfileFile::readOnly(std::string path) {
  ProfileFile file(std::move(path));
  file.readOnly_ = true;
  return file;
}

std::string chooseConfigPath(const std::string& programDirectory,
                             const std::string& appDataDirectory) {
  const std::string beside = programDirectory + "\\" + kFileName;
  const bool besideExists = fileExists(beside);
  // A read-only file in a folder we may write is still the settings file: it
  // is read as usual and its writes fail.
  if ((besideExists && fileWritable(beside)) || folderWritable(programDirectory) ||
      appDataDirectory.empty()) {
    return beside;
  }
  const std::string folder = appDataDirectory + kPerUserFolder;
  CreateDirectoryW(widen(folder).c_str(), nullptr);  // already there is fine
  const std::string perUser = folder + "\\" + kFileName;
  // Settings that came with the program (or were made before it was moved
  // somewhere unwritable) are where the per-user file starts from.
  if (besideExists && !fileExists(perUser) &&
      CopyFileW(widen(beside).c_str(), widen(perUser).c_str(), TRUE)) {
    const std::wstring copy = widen(perUser);
    const DWORD attributes = GetFileAttributesW(copy.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      SetFileAttributesW(copy.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
  }
  return perUser;
}

const std::string& ProfileFile::path() {
  if (!path_) path_ = chooseConfigPath(runDirectory(), roamingAppData());
  return *path_;
}

bool ProfileFile::exists() {
  return fileExists(path());
}

void ProfileFile::createEmpty() {
  if (readOnly_) return;
  // Failure is not reported: the settings then keep their defaults.
  UniqueFile file(CreateFileW(widen(path()).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::string ProfileFile::read(std::string_view key, std::string_view fallback) {
  std::vector<char> buffer(kMaxValueBytes + 1, '\0');
  const std::string section = utf8ToGbk(keys::kSection);
  const std::string gbkKey = utf8ToGbk(key);
  const std::string gbkFallback = utf8ToGbk(fallback);
  const DWORD n =
      GetPrivateProfileStringA(section.c_str(), gbkKey.c_str(), gbkFallback.c_str(), buffer.data(),
                               static_cast<DWORD>(buffer.size()), ansiPath(path()).c_str());
  return gbkToUtf8(std::string_view(buffer.data(), n));
}

void ProfileFile::write(std::string_view key, std::string_view value) {
  if (readOnly_) return;
  const std::string section = utf8ToGbk(keys::kSection);
  const std::string gbkKey = utf8ToGbk(key);
  const std::string gbkValue = utf8ToGbk(value);
  // Failure is not reported: the new value then lasts until the process ends.
  WritePrivateProfileStringA(section.c_str(), gbkKey.c_str(), gbkValue.c_str(),
                             ansiPath(path()).c_str());
}

bool ProfileFile::holdsExactly(std::string_view text) {
  return utf8ToGbkExact(text).has_value();
}

std::optional<std::string> DpapiVault::protect(std::string_view plain) {
  std::optional<std::string> exact = utf8ToGbkExact(plain);
  if (!exact) return std::nullopt;
  std::string& bytes = *exact;
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
  DATA_BLOB out{};
  auto* protectData =
      systemFunction<decltype(CryptProtectData)>(SystemDll::kCrypt32, "CryptProtectData");
  if (!protectData ||
      !protectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return std::nullopt;
  }
  UniqueLocal owner(out.pbData);
  return std::string(reinterpret_cast<const char*>(out.pbData), out.cbData);
}

std::optional<std::string> DpapiVault::unprotect(std::string_view blob) {
  std::string bytes(blob);
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data())};
  DATA_BLOB out{};
  auto* unprotectData =
      systemFunction<decltype(CryptUnprotectData)>(SystemDll::kCrypt32, "CryptUnprotectData");
  if (!unprotectData ||
      !unprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
    return std::nullopt;
  }
  UniqueLocal owner(out.pbData);
  SecureZeroMemory(bytes.data(), bytes.size());
  return gbkToUtf8(std::string_view(reinterpret_cast<const char*>(out.pbData), out.cbData));
}

}  // namespace tessaly
