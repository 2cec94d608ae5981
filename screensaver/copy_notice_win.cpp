#include "screensaver/copy_notice_win.h"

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

HWND findCopyNotice() {
  HWND notice = FindWindowW(kDialogClass, kNoticeCaption);
  return notice && IsWindowVisible(notice) ? notice : nullptr;
}

}  // namespace tessaly
