// The stand-in WebView2 runtime (tests/fakeruntime) installed for one test,
// the way the real one is: registry values naming its folder. The registry
// this process sees is redirected to a private key for the test's duration,
// so that tests running side by side in the same Wine prefix do not see each
// other's runtimes, and nothing is left behind. One at a time per process.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include "test_window.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/paths_win.h"
#include "base/text_win.h"

namespace tessaly::testing {

inline constexpr wchar_t kStableChannel[] = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
inline constexpr wchar_t kBetaChannel[] = L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";

// The versioned folder the build put the stand-in library into.
inline std::string builtRuntimeFolder() {
  return runDirectory() + "\\fakeruntime\\120.0.2210.91";
}

inline bool makeFolders(const std::string& path) {
  for (std::size_t at = path.find('\\', 3);; at = path.find('\\', at + 1)) {
    CreateDirectoryW(widen(path.substr(0, at)).c_str(), nullptr);
    if (at == std::string::npos) break;
  }
  return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline void deleteTree(const std::string& path) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(widen(path + "\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = narrow(data.cFileName);
      if (name == "." || name == "..") continue;
      const std::string child = path + "\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        deleteTree(child);
      } else {
        DeleteFileW(widen(child).c_str());
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  RemoveDirectoryW(widen(path).c_str());
}

// A folder of its own under the temporary folder, removed with what it holds.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name = "") {
    path_ = tempDirectory() + "tessaly-webview-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(counter_++) + name;
    makeFolders(path_);
  }
  ~ScratchFolder() { deleteTree(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::string path_;
};

enum class Hive { Machine, User };

class FakeRuntime {
 public:
  FakeRuntime() {
    base_ = L"Software\\TessalyTests\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter_++);
    RegCreateKeyExW(HKEY_CURRENT_USER, (base_ + L"\\HKLM").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &machine_, nullptr);
    RegCreateKeyExW(HKEY_CURRENT_USER, (base_ + L"\\HKCU").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                    nullptr, &user_, nullptr);
    overridden_ = RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_) == ERROR_SUCCESS &&
                  RegOverridePredefKey(HKEY_CURRENT_USER, user_) == ERROR_SUCCESS;
    SetEnvironmentVariableW(L"FAKE_WEBVIEW2_DIR", widen(files_.path()).c_str());
  }
  ~FakeRuntime() {
    SetEnvironmentVariableW(L"FAKE_WEBVIEW2_DIR", nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(machine_);
    RegCloseKey(user_);
    RegDeleteTreeW(HKEY_CURRENT_USER, base_.c_str());
  }
  FakeRuntime(const FakeRuntime&) = delete;
  FakeRuntime& operator=(const FakeRuntime&) = delete;

  // The registry of this process is private to the test.
  bool isolated() const { return overridden_; }

  // Empties the private registry.
  void clearRegistry() {
    RegDeleteTreeW(machine_, nullptr);
    RegDeleteTreeW(user_, nullptr);
  }

  // The two values the component reads: the channel's version under
  // EdgeUpdate\Clients and its folder under EdgeUpdate\ClientState.
  void setVersion(Hive hive, const std::string& pv, const wchar_t* channel = kStableChannel) {
    setText(hive, std::wstring(L"Software\\Microsoft\\EdgeUpdate\\Clients\\") + channel, L"pv", pv);
  }
  void setFolder(Hive hive, const std::string& folder, const wchar_t* channel = kStableChannel) {
    setText(hive, std::wstring(L"Software\\Microsoft\\EdgeUpdate\\ClientState\\") + channel,
            L"EBWebView", folder);
  }
  // Registered as the updater does it for a machine-wide install.
  void install(Hive hive = Hive::Machine) {
    setVersion(hive, "120.0.2210.91");
    setFolder(hive, builtRuntimeFolder());
  }

  void configure(const std::string& lines) {
    writeWholeFile(files_.path() + "\\fakeruntime.cfg", lines);
  }

  std::vector<std::string> log() const {
    std::string text;
    readWholeFile(files_.path() + "\\fakeruntime.log", text);
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return lines;
  }
  // Lines of the log equal to `line`.
  int count(const std::string& line) const {
    const auto lines = log();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  bool has(const std::string& line) const { return count(line) > 0; }
  // Lines starting with `prefix`.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& line : log()) {
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }
  std::string lastLive() const {
    const auto live = linesStartingWith("live ");
    return live.empty() ? std::string() : live.back();
  }
  // Calls the component made on views it had closed, and views it dropped
  // without closing: neither may happen.
  std::vector<std::string> misuse() const {
    std::vector<std::string> found;
    for (const auto& line : log()) {
      if (line.find(" late ") != std::string::npos ||
          line.find(" released-open") != std::string::npos) {
        found.push_back(line);
      }
    }
    return found;
  }

 private:
  void setText(Hive hive, const std::wstring& key, const wchar_t* name, const std::string& value) {
    // Machine-wide updater data lives in the 32-bit view, where the component looks.
    HKEY opened = nullptr;
    const HKEY root = hive == Hive::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                              nullptr, &opened, nullptr),
              ERROR_SUCCESS);
    const std::wstring wide = widen(value);
    RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                   static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
  }

  static inline int counter_ = 0;
  std::wstring base_;
  HKEY machine_ = nullptr;
  HKEY user_ = nullptr;
  bool overridden_ = false;
  ScratchFolder files_;
};

// Wine makes no windows without an X display: such tests are skipped then.
inline bool haveDisplay() {
  wchar_t value[256] = {};
  return GetEnvironmentVariableW(L"DISPLAY", value, 256) > 0 && value[0] != L'\0';
}
#define TESSALY_WEBVIEW_REQUIRE_DISPLAY()                                          \
  do {                                                                             \
    if (!::tessaly::testing::haveDisplay()) {                                      \
      GTEST_SKIP() << "no X display: run under Xvfb (DISPLAY=:N) to make windows"; \
    }                                                                              \
  } while (0)

// A plain visible top-level window to put web views in.
class ParentWindow {
 public:
  ParentWindow(int width, int height) {
    hwnd_ = testing::createTestWindow(L"WebViewTestParent", &DefWindowProcW, WS_POPUP, width,
                                      height, nullptr);
    // Never activated: Wine without a window manager then unmaps it at once,
    // where an activated window costs two seconds to destroy.
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  }
  ~ParentWindow() { DestroyWindow(hwnd_); }
  ParentWindow(const ParentWindow&) = delete;
  ParentWindow& operator=(const ParentWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// The stand-in's painted window inside `parent`, if any, and its client size.
inline HWND fakeViewWindow(HWND parent) {
  return FindWindowExW(parent, nullptr, L"FakeWebView2Child", nullptr);
}

// Runs the thread's pending messages (the stand-in delivers events through them).
inline void processPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace tessaly::testing
