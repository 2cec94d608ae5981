#include "config/profile_file_win.h"

#include <windows.h>
#include <shlobj.h>
#include <wincrypt.h>

#include <string>
#include <vector>

#include "base/handles_win.h"
#include "base/system_library_win.h"
#include "app/paths_win.h"
#include "base/log_win.h"
#include "base/text_win.h"
#include "config/ini_text.h"

namespace tessaly {

namespace {

constexpr char kFileName[] = "config.ini";
constexpr char kPerUserFolder[] = "\\Tessaly";

// The form the wide file functions take for any length: a path past the
// classic limit goes with the "\\?\" prefix, which lifts it.
std::wstring fileApiPath(const std::string& path) {
  std::wstring wide = widen(path);
  if (wide.size() < 240 || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  if (wide.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + wide.substr(2);
  return L"\\\\?\\" + wide;
}

DWORD attributesOf(const std::string& path) {
  return GetFileAttributesW(fileApiPath(path).c_str());
}

bool isFile(const std::string& path) {
  const DWORD a = attributesOf(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Another program holds the file for a moment (a backup, a scanner, a sync
// client): worth waiting for.
bool passing(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

// Whether a file can be made in the folder: a trial file that goes away when
// closed.
bool folderWritable(const std::string& folder) {
  UniqueFile file(CreateFileW(fileApiPath(folder + "\\config.ini.probe").c_str(), GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return static_cast<bool>(file);
}

enum class Beside { Absent, Usable, Unusable };

// The file beside the program: absent, one we can write (or that another
// program holds just now), or one we cannot (read-only, access denied, a
// folder of that name).
Beside besideState(const std::string& path) {
  const DWORD attributes = attributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Beside::Absent
                                                                          : Beside::Unusable;
  }
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return Beside::Unusable;
  UniqueFile file(CreateFileW(fileApiPath(path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file) return Beside::Usable;
  const DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? Beside::Usable
                                                                           : Beside::Unusable;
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
  if (!GetFileAttributesExW(fileApiPath(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
         data.ftLastWriteTime.dwLowDateTime;
}

// The whole new text in a file beside the old one, which it then replaces in
// one step; the old file stays whole until that step.
bool replaceWhole(const std::string& path, std::string_view bytes) {
  const std::wstring target = fileApiPath(path);
  // A read-only file is not ours to replace (Windows refuses it; Wine's
  // rename would not).
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  const std::wstring temporary =
      fileApiPath(path + "." + std::to_string(GetCurrentProcessId()) + ".tmp");
  {
    UniqueFile file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    const bool complete =
        WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(file.get());
    if (!complete) {
      file.reset();
      DeleteFileW(temporary.c_str());
      return false;
    }
  }
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(temporary.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    if (attempt >= 5 || !passing(GetLastError())) break;
    Sleep(50);
  }
  DeleteFileW(temporary.c_str());
  return false;
}

// Our keys as they are spelled in UTF-8, by which a UTF-8 file is known.
constexpr std::string_view kOurKeys[] = {keys::kAutostart,
                                         keys::kPasswordEnabled,
                                         keys::kPassword,
                                         keys::kCustomThresholdEnabled,
                                         keys::kCustomThreshold,
                                         keys::kHotkey,
                                         keys::kBrightness,
                                         keys::kHourMode,
                                         keys::kFullScreenDoNotDisturb,
                                         keys::kBackupPassword,
                                         keys::kBurnInDrift};

// A UTF-8 text in the file's encoding, and back.
std::string toFile(std::string_view utf8, IniEncoding encoding) {
  return encoding == IniEncoding::Gbk ? utf8ToGbk(utf8) : std::string(utf8);
}
std::string fromFile(std::string_view bytes, IniEncoding encoding) {
  return encoding == IniEncoding::Gbk ? gbkToUtf8(bytes) : std::string(bytes);
}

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
                             const std::string& appDataDirectory, std::string* notice) {
  const std::string beside = programDirectory + "\\" + kFileName;
  const Beside state = besideState(beside);
  if (state == Beside::Usable || (state == Beside::Absent && folderWritable(programDirectory)) ||
      appDataDirectory.empty()) {
    return beside;
  }
  const std::string folder = appDataDirectory + kPerUserFolder;
  CreateDirectoryW(fileApiPath(folder).c_str(), nullptr);  // already there is fine
  const std::string perUser = folder + "\\" + kFileName;
  // Settings that came with the program (or were made before it was moved
  // somewhere unwritable) are where the per-user file starts from.
  if (isFile(beside) && !isFile(perUser) &&
      CopyFileW(fileApiPath(beside).c_str(), fileApiPath(perUser).c_str(), TRUE)) {
    const std::wstring copy = fileApiPath(perUser);
    const DWORD attributes = GetFileAttributesW(copy.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      SetFileAttributesW(copy.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    }
  }
  if (state == Beside::Unusable) {
    logLine(
        "config.ini beside the program cannot be written; settings are kept in the "
        "per-user folder");
    if (notice) *notice = "程序旁的 config.ini 无法写入，设置现保存在 " + perUser;
  }
  return perUser;
}

const std::string& ProfileFile::path() {
  if (!path_) path_ = chooseConfigPath(runDirectory(), roamingAppData(), &notice_);
  return *path_;
}

bool ProfileFile::exists() {
  return attributesOf(path()) != INVALID_FILE_ATTRIBUTES;
}

ProfileFile::Outcome ProfileFile::load(std::string& bytes) {
  const std::wstring name = fileApiPath(path());
  // A moment's wait for a holder to let go, unless one just failed.
  const int attempts = GetTickCount64() < quietUntil_ ? 1 : 6;
  DWORD error = 0;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) Sleep(50);
    UniqueFile file(CreateFileW(name.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Outcome::Absent;
      if (!passing(error)) break;
      continue;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > (16 << 20)) {
      error = GetLastError();
      break;
    }
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) {
      error = GetLastError();
      if (!passing(error)) break;
      continue;
    }
    bytes.resize(got);
    lastBytes_ = bytes;
    quietUntil_ = 0;
    failureLogged_ = false;
    return Outcome::Read;
  }
  quietUntil_ = GetTickCount64() + 2000;
  if (!failureLogged_) {
    failureLogged_ = true;
    logLine(
        "config.ini cannot be read (error " + std::to_string(error) + "); " +
        (lastBytes_ ? "the settings last read stand" : "nothing read yet, the gate stays closed"));
  }
  return Outcome::Failed;
}

void ProfileFile::createEmpty() {
  if (readOnly_) return;
  // Failure is not reported: the settings then keep their defaults.
  if (replaceWhole(path(), "")) lastBytes_ = std::string();
}

std::string ProfileFile::read(std::string_view key, std::string_view fallback) {
  std::string bytes;
  switch (load(bytes)) {
    case Outcome::Read:
      break;
    case Outcome::Absent:
      return std::string(fallback);
    case Outcome::Failed:
      if (!lastBytes_) return std::string(fallback);
      bytes = *lastBytes_;
      break;
  }
  const IniEncoding encoding = detectIniEncoding(bytes, kOurKeys);
  const IniText text(std::move(bytes));
  auto value = text.get(toFile(keys::kSection, encoding), toFile(key, encoding));
  if (!value) return std::string(fallback);
  // Cut where the profile functions' buffer would.
  if (value->size() > kMaxValueBytes) value->resize(kMaxValueBytes);
  return fromFile(*value, encoding);
}

bool ProfileFile::write(std::string_view key, std::string_view value) {
  if (readOnly_) return false;
  std::string bytes;
  // Written over only a file whose text is known: a text made up from nothing
  // would lose every line of one that could not be read.
  if (load(bytes) == Outcome::Failed) return false;
  const IniEncoding encoding = detectIniEncoding(bytes, kOurKeys);
  IniText text(std::move(bytes));
  text.set(toFile(keys::kSection, encoding), toFile(key, encoding), toFile(value, encoding));
  if (!replaceWhole(path(), text.bytes())) {
    logLine("config.ini could not be written (error " + std::to_string(GetLastError()) + ")");
    return false;
  }
  lastBytes_ = text.bytes();
  return true;
}

bool ProfileFile::holdsExactly(std::string_view text) {
  return utf8ToGbkExact(text).has_value();
}

bool ProfileFile::unreadable() {
  std::string bytes;
  return load(bytes) == Outcome::Failed && !lastBytes_;
}

std::string ProfileFile::notice() {
  path();
  return notice_;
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

// Every blob the service makes begins with the same bytes (its version and
// its provider's identifier), whatever it protects: those of a blob made here.
bool DpapiVault::recognises(std::string_view blob) {
  constexpr std::size_t kHeadSize = 20;
  static const std::optional<std::string> head = [this]() -> std::optional<std::string> {
    auto sample = protect("x");
    if (!sample || sample->size() <= kHeadSize) return std::nullopt;
    return sample->substr(0, kHeadSize);
  }();
  return head && blob.size() > kHeadSize && blob.substr(0, kHeadSize) == *head;
}

}  // namespace tessaly
