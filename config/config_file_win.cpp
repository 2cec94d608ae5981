// rand_s (the system's random numbers, for temporary names) is declared only
// when asked for before the C library's headers come in.
#define _CRT_RAND_S
#include "config/config_file_win.h"

#include <stdlib.h>
#include <windows.h>
#include <shlobj.h>
#include <wincrypt.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/handles_win.h"
#include "base/system_library_win.h"
#include "app/paths_win.h"
#include "base/log_win.h"
#include "base/wipe.h"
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

// A name nobody can guess beside `path`: a file planted there in advance
// (or a link to somewhere else) cannot be the one we write.
std::string temporaryName(const std::string& path) {
  unsigned int a = 0;
  unsigned int b = 0;
  if (rand_s(&a) != 0 || rand_s(&b) != 0) {
    a = GetCurrentProcessId();
    b = static_cast<unsigned int>(GetTickCount64());
  }
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x%08x.tmp", a, b);
  return path + suffix;
}

// Why a replace failed: another program holding the target hides behind
// ReplaceFileW's own codes, so the target is asked directly.
DWORD replaceError(const std::wstring& target, DWORD error) {
  if (error != ERROR_UNABLE_TO_REMOVE_REPLACED && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
    return error;
  }
  UniqueFile probe(CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return probe ? error : GetLastError();
}

// The whole new text in a new file beside the old one, which then replaces
// it in one step; the old file stays whole until that step. The replace keeps
// the old file's permissions and attributes (ReplaceFileW), where a rename
// would give config.ini the temporary file's. Returns 0 or the error.
DWORD replaceWhole(const std::string& path, std::string_view bytes) {
  const std::wstring target = fileApiPath(path);
  // A read-only file is not ours to replace (Windows refuses it; Wine's
  // rename would not).
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return ERROR_ACCESS_DENIED;
  }
  std::wstring temporary;
  UniqueFile file;
  for (int attempt = 0; attempt < 4 && !file; ++attempt) {
    temporary = fileApiPath(temporaryName(path));
    // CREATE_NEW: never through a file or link that is already there.
    file.reset(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!file) return GetLastError();
  DWORD written = 0;
  const bool complete =
      WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size() && FlushFileBuffers(file.get());
  const DWORD writeError = GetLastError();
  file.reset();
  if (!complete) {
    DeleteFileW(temporary.c_str());
    return writeError != 0 ? writeError : ERROR_WRITE_FAULT;
  }
  DWORD error = 0;
  for (int attempt = 0;; ++attempt) {
    if (ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr)) {
      return 0;
    }
    error = GetLastError();
    // No file to replace yet (the first run, or it was deleted): a plain
    // rename that never overwrites one that appeared meanwhile.
    if (error == ERROR_FILE_NOT_FOUND &&
        MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    error = replaceError(target, error == ERROR_FILE_NOT_FOUND ? GetLastError() : error);
    if (attempt >= 5 || !passing(error)) break;
    Sleep(50);
  }
  DeleteFileW(temporary.c_str());
  return error;
}

std::string writeFailure(DWORD error) {
  const std::string code = " (error " + std::to_string(error) + ")";
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
    return "config.ini could not be written: another program holds it" + code;
  }
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) {
    return "config.ini could not be written: the disk is full" + code;
  }
  if (error == ERROR_ACCESS_DENIED) {
    return "config.ini could not be written: access is denied" + code;
  }
  return "config.ini could not be written" + code;
}

// Our keys, by which a file's encoding is known.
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
                                         keys::kBurnInDrift,
                                         keys::kDateLine,
                                         keys::kNightDim,
                                         keys::kNightStart,
                                         keys::kNightEnd,
                                         keys::kNightBrightness,
                                         keys::kOtherMonitors,
                                         keys::kHoldOnBattery,
                                         keys::kExitSensitivity,
                                         keys::kLeadingZero,
                                         keys::kColourScheme,
                                         keys::kCardColour,
                                         keys::kDigitColour,
                                         keys::kMainMonitor,
                                         keys::kClockMonitors,
                                         keys::kBlackMonitors};

IniFileText decode(std::string_view bytes) {
  static const std::vector<std::string> gbk = [] {
    std::vector<std::string> out;
    for (const std::string_view key : kOurKeys) out.push_back(utf8ToGbk(key));
    return out;
  }();
  static const std::vector<std::string_view> gbkViews(gbk.begin(), gbk.end());
  return decodeIniFile(bytes, keys::kSection, IniKeySpellings{kOurKeys, gbkViews});
}

// A UTF-8 text in the file's encoding, and back: code page 936 files are
// converted; UTF-8 ones, and UTF-16 ones (whose text is UTF-8 here), are not.
std::string toFile(std::string_view utf8, IniEncoding encoding) {
  return encoding == IniEncoding::Gbk ? utf8ToGbk(utf8) : std::string(utf8);
}
std::string fromFile(std::string_view bytes, IniEncoding encoding) {
  return encoding == IniEncoding::Gbk ? gbkToUtf8(bytes) : std::string(bytes);
}

enum class Got { Read, Absent, Failed };

// The file's bytes, waiting a moment (`attempts` tries 50 ms apart) for
// another program that holds it.
Got readBytes(const std::wstring& name, int attempts, std::string& bytes, DWORD& error) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) Sleep(50);
    UniqueFile file(CreateFileW(name.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Got::Absent;
      if (!passing(error)) return Got::Failed;
      continue;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > (16 << 20)) {
      error = GetLastError();
      return Got::Failed;
    }
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) {
      error = GetLastError();
      if (!passing(error)) return Got::Failed;
      continue;
    }
    bytes.resize(got);
    return Got::Read;
  }
  return Got::Failed;
}

const char* const kPerUserNewer =
    "config.ini in the per-user folder holds newer settings than the one beside the program; "
    "it stays in use";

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

ConfigFile ConfigFile::readOnly() {
  return readOnly(readableConfigPath(runDirectory(), roamingAppData()));
}

ConfigFile ConfigFile::readOnly(std::string path) {
  ConfigFile file(std::move(path));
  file.readOnly_ = true;
  return file;
}

std::string chooseConfigPath(const std::string& programDirectory,
                             const std::string& appDataDirectory, std::string* notice) {
  const std::string beside = programDirectory + "\\" + kFileName;
  if (appDataDirectory.empty()) return beside;
  const std::string folder = appDataDirectory + kPerUserFolder;
  const std::string perUser = folder + "\\" + kFileName;
  // Changes kept in the per-user file while the program's folder could not
  // be written are never dropped once it can: the newer file goes on being
  // used, the same one a run that only reads picks.
  const Beside state = besideState(beside);
  if (readableConfigPath(programDirectory, appDataDirectory) == perUser) {
    logLine(kPerUserNewer);
    if (notice) {
      *notice = state == Beside::Unusable
                    ? "程序旁的 config.ini 无法写入，设置现保存在 " + perUser
                    : "设置保存在 " + perUser + "（比程序旁的 config.ini 新）";
    }
    return perUser;
  }
  if (state == Beside::Usable || (state == Beside::Absent && folderWritable(programDirectory))) {
    return beside;
  }
  CreateDirectoryW(fileApiPath(folder).c_str(), nullptr);  // already there is fine
  // Settings that came with the program (or were made before it was moved
  // somewhere unwritable, or by hand since) are where the per-user file
  // starts from: it is not newer, or the branch above had taken it.
  if (isFile(beside) &&
      CopyFileW(fileApiPath(beside).c_str(), fileApiPath(perUser).c_str(), FALSE)) {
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

const std::string& ConfigFile::path() {
  if (!path_) {
    programDirectory_ = runDirectory();
    appData_ = roamingAppData();
    path_ = chooseConfigPath(programDirectory_, appData_, &notice_);
    watched_ = true;
    seen_ = stamps();
  }
  return *path_;
}

ConfigFile::Stamps ConfigFile::stamps() {
  if (!watched_) return {lastWritten(path()), std::nullopt};
  return {
      lastWritten(programDirectory_ + "\\" + kFileName),
      appData_.empty() ? std::nullopt : lastWritten(appData_ + kPerUserFolder + "\\" + kFileName)};
}

bool ConfigFile::changedOnDisk() {
  path();
  const Stamps now = stamps();
  if (now == seen_) return false;
  seen_ = now;
  if (watched_) {
    std::string notice;
    const std::string chosen = chooseConfigPath(programDirectory_, appData_, &notice);
    if (chosen != *path_) {
      logLine("config.ini in use is now " + chosen);
      path_ = chosen;
      notice_ = notice;
      seen_ = stamps();
    }
  }
  return true;
}

bool ConfigFile::exists() {
  return attributesOf(path()) != INVALID_FILE_ATTRIBUTES;
}

struct ConfigFile::Pending {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  Got got = Got::Failed;
  std::string bytes;
  DWORD error = 0;
};

ConfigFile::Outcome ConfigFile::load(IniFileText& file) {
  std::string bytes;
  Got got = Got::Failed;
  DWORD error = 0;
  // A moment's wait for a holder to let go, unless one just failed.
  const int attempts = GetTickCount64() < quietUntil_ ? 1 : 6;
  // The read runs on a thread of its own so that a file on a stalled share
  // or a hung filter driver costs the caller (an entry, the prompt) no more
  // than kConfigReadTimeLimitMs. One that is still stuck is not joined by
  // another: the reads after it fail at once until it returns.
  bool timedOut = false;
  if (pending_) {
    const std::lock_guard lock(pending_->mutex);
    timedOut = !pending_->done;
  }
  if (!timedOut) {
    pending_.reset();
    auto job = std::make_shared<Pending>();
    try {
      std::thread([job, name = fileApiPath(path()), attempts] {
        std::string read;
        DWORD readError = 0;
        const Got result = readBytes(name, attempts, read, readError);
        const std::lock_guard lock(job->mutex);
        job->got = result;
        job->bytes = std::move(read);
        job->error = readError;
        job->done = true;
        job->finished.notify_all();
      }).detach();
      std::unique_lock lock(job->mutex);
      if (job->finished.wait_for(lock, std::chrono::milliseconds(kConfigReadTimeLimitMs),
                                 [&] { return job->done; })) {
        got = job->got;
        bytes = std::move(job->bytes);
        error = job->error;
      } else {
        timedOut = true;
        pending_ = job;
      }
    } catch (...) {
      // No thread to be had: read here.
      got = readBytes(fileApiPath(path()), attempts, bytes, error);
    }
  }
  if (timedOut) error = WAIT_TIMEOUT;
  lastError_ = error;
  if (got == Got::Absent) return Outcome::Absent;
  if (got == Got::Read) {
    quietUntil_ = 0;
    failureLogged_ = false;
    file = decode(bytes);
    if (file.readable()) {
      problemLogged_.clear();
      last_ = file;
      return Outcome::Read;
    }
    if (problemLogged_ != file.problem) {
      problemLogged_ = file.problem;
      logLine("config.ini cannot be read: " + file.problem +
              "; the gate stays closed and nothing is written into it until it is mended");
    }
    return Outcome::Unreadable;
  }
  quietUntil_ = GetTickCount64() + 2000;
  if (!failureLogged_) {
    failureLogged_ = true;
    logLine("config.ini cannot be read (" +
            (timedOut ? "no answer within " + std::to_string(kConfigReadTimeLimitMs) + " ms"
                      : "error " + std::to_string(error)) +
            "); " +
            (last_ ? "the settings last read stand" : "nothing read yet, the gate stays closed"));
  }
  return Outcome::Failed;
}

void ConfigFile::createEmpty() {
  if (readOnly_) return;
  // Failure is not reported: the settings then keep their defaults.
  if (replaceWhole(path(), "") == 0) {
    last_ = IniFileText{};
    seen_ = stamps();
  }
}

std::string ConfigFile::read(std::string_view key, std::string_view fallback) {
  IniFileText file;
  switch (load(file)) {
    case Outcome::Read:
      break;
    case Outcome::Absent:
      return std::string(fallback);
    case Outcome::Failed:
    case Outcome::Unreadable:
      if (!last_) return std::string(fallback);
      file = *last_;
      break;
  }
  const IniText text(std::move(file.text));
  auto value = text.get(toFile(keys::kSection, file.encoding), toFile(key, file.encoding));
  if (!value) return std::string(fallback);
  // Cut at kMaxValueBytes, as Windows' own profile functions would.
  if (value->size() > kMaxValueBytes) value->resize(kMaxValueBytes);
  return fromFile(*value, file.encoding);
}

bool ConfigFile::write(std::string_view key, std::string_view value) {
  if (readOnly_) return false;
  IniFileText file;
  // Written over only a file whose text is known: a text made up from nothing
  // would lose every line of one that could not be read, and one we do not
  // understand is not ours to change.
  switch (load(file)) {
    case Outcome::Read:
    case Outcome::Absent:
      break;
    case Outcome::Failed:
      logLine(writeFailure(lastError_));
      return false;
    case Outcome::Unreadable:
      logLine("config.ini was not written: it cannot be read (" + file.problem + ")");
      return false;
  }
  IniText text(std::move(file.text));
  text.set(toFile(keys::kSection, file.encoding), toFile(key, file.encoding),
           toFile(value, file.encoding));
  const std::string bytes = encodeIniFile(text.bytes(), file.encoding);
  if (const DWORD error = replaceWhole(path(), bytes); error != 0) {
    logLine(writeFailure(error));
    return false;
  }
  last_ = IniFileText{file.encoding, text.bytes(), {}};
  seen_ = stamps();
  return true;
}

bool ConfigFile::holdsExactly(std::string_view text) {
  // A UTF-8 or UTF-16 file holds any text, but the password is protected in
  // its code page 936 form whatever the file's encoding.
  return utf8ToGbkExact(text).has_value();
}

bool ConfigFile::unreadable() {
  IniFileText file;
  const Outcome outcome = load(file);
  return outcome == Outcome::Unreadable || (outcome == Outcome::Failed && !last_);
}

std::string ConfigFile::notice() {
  path();
  return notice_;
}

void ConfigFile::note(std::string_view line) {
  logLine(line);
}

std::optional<std::string> DpapiVault::protect(std::string_view plain) {
  std::optional<std::string> exact = utf8ToGbkExact(plain);
  if (!exact) return std::nullopt;
  std::string& bytes = *exact;
  const WipeOnExit wipeBytes(bytes);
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
  // The plain text the service hands back is wiped before it is freed; only
  // the caller's copy remains, which is the caller's to wipe.
  std::optional<std::string> plain =
      gbkToUtf8(std::string_view(reinterpret_cast<const char*>(out.pbData), out.cbData));
  wipe(out.pbData, out.cbData);
  return plain;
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
