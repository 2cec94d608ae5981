#include "gate/password_window_win.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "base/dpi_win.h"
#include "base/pump_win.h"
#include "base/text_win.h"
#include "base/wipe.h"
#include "config/settings.h"
#include "ui/font_win.h"

namespace tessaly {

namespace {
constexpr char kFace[] = "微软雅黑";
constexpr int kFontHeight = 16;
constexpr UINT_PTR kWaitTimer = 1;
constexpr UINT_PTR kNoPasteId = 0x9a57;
constexpr wchar_t kCtrlV = 0x16;

// Takes the typed text out of the box and leaves no copy behind: neither the
// UTF-16 buffer read here nor the edit control's own. The control keeps its
// buffer for a text no longer than it, so blanks of the same length are
// written over the entry before the box is emptied.
std::string takeEntry(HWND box) {
  const int length = GetWindowTextLengthW(box);
  std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
  wide.resize(static_cast<std::size_t>(GetWindowTextW(box, wide.data(), length + 1)));
  std::string entry = narrow(wide);
  std::fill(wide.begin(), wide.end(), L' ');
  SetWindowTextW(box, wide.c_str());
  SetWindowTextW(box, L"");
  wipe(wide);
  return entry;
}
}  // namespace

bool PasswordWindow::runModal(HWND owner, SubmitHandler onSubmit) {
  if (exists()) return false;
  onSubmit_ = std::move(onSubmit);
  owner_ = owner;
  {
    // Laid out by hand in 96-DPI pixels: DPI-unaware, Windows scales it as a
    // whole. Where it opens is ours to choose: the middle of the primary
    // screen, as that window sees it.
    const ThreadDpiAwareness unaware(ThreadDpiAwareness::unaware());
    const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    if (!createWindow(0, kCaption, WS_POPUP | WS_CLIPCHILDREN, x, y, kWidth, kHeight, owner)) {
      return true;
    }
  }
  if (owner_ && IsWindowEnabled(owner_)) {
    EnableWindow(owner_, FALSE);
    ownerDisabled_ = true;
  }
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  entry_.focus();
  // Opened again during a wait: it says so at once.
  showWait();

  MSG msg;
  while (exists()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The outer loop has to see the quit as well.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      close();
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  releaseOwner();
  return true;
}

void PasswordWindow::releaseOwner() {
  if (ownerDisabled_ && owner_) EnableWindow(owner_, TRUE);
  ownerDisabled_ = false;
}

void PasswordWindow::submit() {
  if (!exists()) return;
  if (backoff_.waitLeft(GetTickCount()) > 0) {
    showWait();
    return;
  }
  std::string entry = takeEntry(entry_.hwnd());
  const WipeOnExit wipeEntry(entry);
  const bool right = onSubmit_ && onSubmit_(entry);
  if (right) {
    backoff_.right();
  } else {
    backoff_.wrong(GetTickCount());
  }
  close();
}

void PasswordWindow::showWait() {
  if (!exists()) return;
  const std::uint32_t left = backoff_.waitLeft(GetTickCount());
  if (left == 0) {
    KillTimer(hwnd(), kWaitTimer);
    wait_.setVisible(false);
    return;
  }
  const std::uint32_t seconds = (left + 999) / 1000;
  wait_.setText("请等待 " + std::to_string(seconds) + " 秒");
  wait_.setVisible(true);
  SetTimer(hwnd(), kWaitTimer, 200, nullptr);
}

LRESULT CALLBACK PasswordWindow::entryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR) noexcept {
  switch (message) {
    case WM_PASTE:
    case WM_CONTEXTMENU:
      return 0;
    case WM_CHAR:
      if (wParam == kCtrlV) return 0;
      break;
    case WM_KEYDOWN:
      if ((wParam == 'V' && (GetKeyState(VK_CONTROL) & 0x8000)) ||
          (wParam == VK_INSERT && (GetKeyState(VK_SHIFT) & 0x8000))) {
        return 0;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, &PasswordWindow::entryProc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

void PasswordWindow::close() {
  if (!exists()) return;
  // Enabled again first, so that activation goes back to the owner and not
  // to another program's window.
  releaseOwner();
  DestroyWindow(hwnd());
}

void PasswordWindow::created() {
  HWND window = hwnd();
  font_ = makeFont(kFace, kFontHeight);
  frame_.create(window, {12, 4, 24, 24});
  title_.create(window, {82, 2, 80, 26}, "密码验证", Label::Align::Centre);
  title_.setFont(font_.get());
  entry_.create(window, {41, 56, 168, 26});
  // As long as the settings window lets a password be.
  SendMessageW(entry_.hwnd(), EM_LIMITTEXT, kPasswordMaxLength, 0);
  entry_.setFont(font_.get());
  SetWindowSubclass(entry_.hwnd(), &PasswordWindow::entryProc, kNoPasteId, 0);
  entry_.onKeyDown = [this](unsigned virtualKey) {
    if (virtualKey == VK_RETURN) submit();
  };
  confirm_.create(window, {77, 107, 90, 26}, "确认");
  confirm_.setFont(font_.get());
  confirm_.onClick = [this] { submit(); };
  wait_.create(window, {41, 84, 168, 20}, "", Label::Align::Centre);
  wait_.setFont(font_.get());
  wait_.setVisible(false);

  roundWindowRegion(window, 15, 15);
  waitPumpingMessages(50);
  initShadowModule();
  shadow_ = violetShadow();
  attachShadow(window, &shadow_);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

LRESULT PasswordWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Control::route(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_CREATE:
      created();
      return 0;
    case WM_TIMER:
      if (wParam == kWaitTimer) showWait();
      return 0;
    case WM_ACTIVATE:
      // Typing goes to the box whenever the prompt is active.
      if (LOWORD(wParam) != WA_INACTIVE) entry_.focus();
      return 0;
    case WM_DESTROY:
      detachShadow(hwnd());
      shutdownShadowModule();
      return 0;
    default:
      return defaultProc(message, wParam, lParam);
  }
}

}  // namespace tessaly
