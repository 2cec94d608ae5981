#include "base/message_box_win.h"

#include <cwchar>

#include "base/dpi_win.h"
#include "base/handles_win.h"

namespace tessaly {

namespace {

bool isDialog(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wcscmp(name, L"#32770") == 0;  // the class of the system's message boxes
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

int showTopmostMessage(const wchar_t* text, const wchar_t* caption, UINT type, HWND owner) {
  UniqueHook onTop(SetWindowsHookExW(WH_CBT, &placeOnTop, nullptr, GetCurrentThreadId()));
  // Scaled by Windows as a whole, as every box of ours always was.
  const ThreadDpiAwareness unaware(ThreadDpiAwareness::unaware());
  return MessageBoxW(owner, text, caption, type | MB_TOPMOST);
}

}  // namespace tessaly
