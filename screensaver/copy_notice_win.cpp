#include "screensaver/copy_notice_win.h"

#include "base/message_box_win.h"

namespace tessaly {

namespace {

constexpr wchar_t kNoticeText[] = L"程序已经在后台了哦";
constexpr wchar_t kNoticeCaption[] = L"友情提醒:";
// The class of the system's message boxes.
constexpr wchar_t kDialogClass[] = L"#32770";

}  // namespace

void showCopyNotice() {
  showTopmostMessage(kNoticeText, kNoticeCaption,
                     MB_OK | MB_ICONINFORMATION | MB_TASKMODAL | MB_SETFOREGROUND);
}

HWND findCopyNotice() {
  HWND notice = FindWindowW(kDialogClass, kNoticeCaption);
  return notice && IsWindowVisible(notice) ? notice : nullptr;
}

}  // namespace tessaly
