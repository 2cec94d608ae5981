#include "base/log_win.h"

#include <windows.h>

#include <mutex>

#include "base/handles_win.h"

namespace tessaly {

namespace {
std::mutex logMutex;
std::wstring logFolder;
}  // namespace

void setLogFolder(const std::wstring& folder) noexcept {
  try {
    const std::lock_guard lock(logMutex);
    logFolder = folder;
  } catch (...) {
  }
}

void logLine(std::string_view utf8) noexcept {
  try {
    const std::lock_guard lock(logMutex);
    if (logFolder.empty()) return;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char stamp[32];
    const int stampLength = wsprintfA(stamp, "%04u-%02u-%02u %02u:%02u:%02u ", now.wYear, now.wMonth,
                                      now.wDay, now.wHour, now.wMinute, now.wSecond);
    std::string line(stamp, static_cast<std::size_t>(stampLength));
    line.append(utf8);
    line.append("\r\n");
    const std::wstring path = logFolder + L"\\tessaly.log";
    UniqueFile file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                  FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    DWORD written = 0;
    WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  } catch (...) {
  }
}

}  // namespace tessaly
