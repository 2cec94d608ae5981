#include "base/log_win.h"

#include <windows.h>

#include <mutex>

#include "base/handles_win.h"
#include "base/log_format.h"

namespace tessaly {

namespace {
std::mutex logMutex;
std::wstring folder;

UniqueFile openLog(const std::wstring& path) {
  return UniqueFile(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}
}  // namespace

void setLogFolder(const std::wstring& where) noexcept {
  try {
    const std::lock_guard lock(logMutex);
    folder = where;
  } catch (...) {
  }
}

std::wstring logFolder() {
  const std::lock_guard lock(logMutex);
  return folder;
}

void logLine(std::string_view utf8) noexcept {
  try {
    const std::lock_guard lock(logMutex);
    if (folder.empty()) return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::string line =
        formatLogLine({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond}, utf8);
    const std::wstring path = folder + L"\\tessaly.log";
    UniqueFile file = openLog(path);
    if (!file) return;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) &&
        logNeedsRotation(static_cast<std::uint64_t>(size.QuadPart), line.size())) {
      file.reset();
      // A failed rename (another copy holds the file without sharing delete)
      // leaves the file to grow a little longer; the next line tries again.
      MoveFileExW(path.c_str(), (folder + L"\\tessaly.old.log").c_str(), MOVEFILE_REPLACE_EXISTING);
      file = openLog(path);
      if (!file) return;
    }
    DWORD written = 0;
    WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  } catch (...) {
  }
}

}  // namespace tessaly
