/*
 * Finds the program's own locations and reads or writes whole files, widening UTF-8 paths for each
 * Windows call and narrowing the results. The folder and the tray program's path both derive from
 * the running executable's path, while the clock page's path starts from the temporary folder.
 * Failures come back as an empty text or false.
 */
#include "app/paths_win.h"

#include <windows.h>

#include "base/handles_win.h"
#include "base/text_win.h"
#include "scr/scr_arguments.h"

namespace tessaly {

std::string executablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A path that doesn't fit is cut and n equals the buffer size, so only a smaller n proves it
    // whole: 260 of 260 doubles the buffer to 520.
    if (n < buffer.size()) {
      buffer.resize(n);
      return narrow(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string trayProgramPath() {
  const std::string self = executablePath();
  if (!isScrFile(self)) return self;
  const std::string tray = runDirectory() + "\\tessaly.exe";
  return fileExists(tray) ? tray : self;
}

std::string runDirectory() {
  std::string path = executablePath();
  const auto slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return {};
  path.resize(slash);
  return path;
}

std::string tempDirectory() {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, buffer);
  if (n == 0 || n > MAX_PATH) return {};
  return narrow(std::wstring_view(buffer, n));
}

bool fileExists(std::string_view path) {
  if (path.empty()) return false;
  WIN32_FIND_DATAW data{};
  UniqueFind find(FindFirstFileW(widen(path).c_str(), &data));
  if (!find) return false;
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string clockPagePath() {
  const std::string temp = tempDirectory();
  if (!temp.empty()) return temp + "clock.html";
  // No temporary folder: the current folder, named in full, since the web
  // views load the page by its absolute address.
  const DWORD size = GetFullPathNameW(L"clock.html", 0, nullptr, nullptr);
  // The first call counts the terminating null, the second doesn't: for C:\a\clock.html size is 16
  // and n is 15.
  std::wstring full(size, L'\0');
  const DWORD n = size == 0 ? 0 : GetFullPathNameW(L"clock.html", size, full.data(), nullptr);
  if (n == 0 || n >= size) return "clock.html";
  full.resize(n);
  return narrow(full);
}

bool readWholeFile(std::string_view path, std::string& bytes) {
  UniqueFile file(CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 256 * 1024 * 1024) return false;
  std::string data(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD done = 0;
  std::size_t total = 0;
  // ReadFile may deliver less than asked, so reading goes on from total. Zero bytes before the end
  // means the file shrank, which counts as failure.
  while (total < data.size()) {
    if (!ReadFile(file.get(), data.data() + total, static_cast<DWORD>(data.size() - total), &done,
                  nullptr) ||
        done == 0) {
      return false;
    }
    total += done;
  }
  // Handed over only once complete: after a failure the caller's bytes are unchanged.
  bytes = std::move(data);
  return true;
}

bool writeWholeFile(std::string_view path, std::string_view bytes) {
  // CREATE_ALWAYS empties an existing file at once, before the first byte is written.
  UniqueFile file(CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  std::size_t total = 0;
  while (total < bytes.size()) {
    DWORD done = 0;
    if (!WriteFile(file.get(), bytes.data() + total, static_cast<DWORD>(bytes.size() - total),
                   &done, nullptr)) {
      return false;
    }
    total += done;
  }
  return true;
}

}  // namespace tessaly
