#include "screensaver/copy_notice_win.h"
#include "base/dpi_win.h"

#include <cwchar>

#include "base/handles_win.h"

namespace tessaly {

namespace {

constexpr wchar_t kNoticeText[] = L"程序已经在后台了哦";
constexpr wchar_t kNoticeCaption[] = L"友情提醒:";
// The class of the system's message boxes.
constexpr wchar_t kDialogClass[] = L"#32770";

bool isDialog(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wcscmp(name, kDialogClass) == 0;
}

// Wine's message box leaves MB_TOPMOST unheeded: the box is put into the
// topmost band as it is activated, as Windows does by itself.
LRESULT CALLBACK placeOnTop(int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (code == HCBT_ACTIVATE) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    if (isDialog(window)) {
      SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void showCopyNotice() {
  UniqueHook onTop(SetWindowsHookExW(WH_CBT, &placeOnTop, nullptr, GetCurrentThreadId()));
  // Scaled by Windows as a whole, as it always was.
  const ThreadDpiAwareness unaware(ThreadDpiAwareness::unaware());
  MessageBoxW(nullptr, kNoticeText, kNoticeCaption,
              MB_OK | MB_ICONINFORMATION | MB_TASKMODAL | MB_TOPMOST | MB_SETFOREGROUND);
}

HWND findCopyNotice() {
  HWND notice = FindWindowW(kDialogClass, kNoticeCaption);
  return notice && IsWindowVisible(notice) ? notice : nullptr;
}

}  // namespace tessaly
