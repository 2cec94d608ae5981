#include "screensaver/copy_notice_win.h"

#include <string>

#include "app/paths_win.h"
#include "base/handles_win.h"
#include "base/message_box_win.h"
#include "base/text_win.h"
#include "screensaver/copy_notice.h"

namespace tessaly {

namespace {

constexpr wchar_t kNoticeCaption[] = L"友情提醒:";
// The class of the system's message boxes.
constexpr wchar_t kDialogClass[] = L"#32770";
// The running copy's clock window, there from its start-up on.
constexpr wchar_t kClockClass[] = L"TessalyClockWindow";

std::wstring imageOf(HANDLE process) {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = static_cast<DWORD>(path.size());
    if (QueryFullProcessImageNameW(process, 0, path.data(), &size)) {
      path.resize(size);
      return path;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
    path.resize(path.size() * 2);
  }
  return {};
}

bool samePath(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                            static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Read at start-up: the mouse hook's thread asks too, and must not wait for
// a first reading on another thread.
const std::wstring ownImage = imageOf(GetCurrentProcess());

BOOL CALLBACK visit(HWND window, LPARAM param) {
  if (!isCopyNotice(window)) return TRUE;
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

}  // namespace

void showCopyNotice(const std::string& runningPath) {
  const std::wstring text = widen(copyNoticeText(runningPath, executablePath()));
  showTopmostMessage(text.c_str(), kNoticeCaption,
                     MB_OK | MB_ICONINFORMATION | MB_TASKMODAL | MB_SETFOREGROUND);
}

std::string runningCopyPath() {
  HWND clock = FindWindowW(kClockClass, nullptr);
  DWORD process = 0;
  if (!clock || !GetWindowThreadProcessId(clock, &process) || process == GetCurrentProcessId()) {
    return {};
  }
  UniqueHandle running(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  if (!running) return {};
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(running.get(), 0, path.data(), &size)) return {};
  path.resize(size);
  return narrow(path);
}

bool isCopyNotice(HWND window) {
  if (!window || !IsWindowVisible(window)) return false;
  wchar_t name[16]{};
  wchar_t caption[16]{};
  if (GetClassNameW(window, name, 16) == 0 || lstrcmpW(name, kDialogClass) != 0) return false;
  // The caption without a message: InternalGetWindowText never waits on the
  // window's thread, which may be another program's and hung.
  if (InternalGetWindowText(window, caption, 16) == 0 || lstrcmpW(caption, kNoticeCaption) != 0) {
    return false;
  }
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == GetCurrentProcessId()) return true;
  // Another program may show a box of the same class and caption: only a
  // copy of this very executable counts.
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  return process && samePath(imageOf(process.get()), ownImage);
}

HWND findCopyNotice() {
  HWND notice = nullptr;
  EnumWindows(&visit, reinterpret_cast<LPARAM>(&notice));
  return notice;
}

}  // namespace tessaly
