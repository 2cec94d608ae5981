#include "tray/tray_win.h"

#include <shellapi.h>

#include "base/pump_win.h"

namespace tessaly {

namespace {
// How long one sweep message may wait for the shell.
constexpr UINT kSweepMessageTimeoutMs = 200;
}  // namespace

Tray::Tray(TrayHost& host)
    : host_(host), taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {}

Tray::~Tray() {
  removeIcon();
}

bool Tray::notify(DWORD command) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = owner_;
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = icon_.get();
  wcsncpy(data.szTip, kTip, sizeof(data.szTip) / sizeof(data.szTip[0]) - 1);
  return Shell_NotifyIconW(command, &data) != FALSE;
}

bool Tray::addIcon(HWND owner) {
  owner_ = owner;
  if (!icon_) {
    // The notification area shows the small image; on a scaled display the
    // system metric asks for a larger one from the same icon file.
    HINSTANCE module = GetModuleHandleW(nullptr);
    icon_.reset(static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
    if (!icon_) {
      icon_.reset(static_cast<HICON>(
          LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
    }
  }
  added_ = notify(NIM_ADD);
  return added_;
}

void Tray::removeIcon() {
  if (!added_) return;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = owner_;
  data.uID = kIconId;
  Shell_NotifyIconW(NIM_DELETE, &data);
  added_ = false;
}

bool Tray::handleMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  if (message == kCallbackMessage) {
    handleEvent(trayEventOf(LOWORD(lParam)));
    result = 0;
    return true;
  }
  if (taskbarCreated_ != 0 && message == taskbarCreated_) {
    // The shell's taskbar was (re)created and knows no icons: add ours again.
    // An icon the shell still has is refreshed instead.
    if (owner_) {
      added_ = notify(NIM_ADD) || notify(NIM_MODIFY);
    }
    result = 0;
    return true;
  }
  return false;
}

void Tray::handleEvent(TrayEvent event) {
  const TrayState state = host_.trayState();
  switch (trayActionFor(event, state.screensaverActive, state.passwordEnabled)) {
    case TrayAction::kPopUpMenu:
      popUpMenu();
      break;
    case TrayAction::kEnterByDoubleClick:
      host_.enterFromTray(EntryPath::kTrayDoubleClick);
      break;
    case TrayAction::kNothing:
      break;
  }
}

void Tray::popUpMenu() {
  POINT cursor{};
  GetCursorPos(&cursor);
  // Without this the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(owner_);
  UniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  AppendMenuW(menu.get(), MF_STRING, static_cast<UINT_PTR>(TrayMenuItem::kEnter), L"进入屏保");
  AppendMenuW(menu.get(), MF_STRING, static_cast<UINT_PTR>(TrayMenuItem::kSettings), L"设置");
  AppendMenuW(menu.get(), MF_STRING, static_cast<UINT_PTR>(TrayMenuItem::kExit), L"退出");
  const MenuAnchor anchor = trayMenuAnchor(cursor.x, cursor.y);
  // The menu runs its own message loop: ticks, hooks and the hotkey go on.
  const int chosen = TrackPopupMenu(menu.get(), TPM_RIGHTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD,
                                    anchor.x, anchor.y, 0, owner_, nullptr);
  PostMessageW(owner_, WM_NULL, 0, 0);
  menu.reset();
  // The gate closed while the menu was open (an idle entry, the hotkey): the
  // menu was ended, and nothing it returns may act behind the gate.
  if (host_.gateClosed()) return;
  chooseMenuItem(static_cast<TrayMenuItem>(chosen));
}

void Tray::chooseMenuItem(TrayMenuItem item) {
  switch (item) {
    case TrayMenuItem::kEnter:
      host_.enterFromTray(EntryPath::kTrayMenu);
      break;
    case TrayMenuItem::kSettings:
      setCursorVisible(true);
      host_.openSettingsFromTray();
      break;
    case TrayMenuItem::kExit:
      sweepNotificationArea();
      endProcess();
      break;
    case TrayMenuItem::kNone:
      break;
  }
}

void Tray::endProcess() {
  // Our own icon goes explicitly: the sweep only drops icons of programs that
  // have already ended, and ours is still running at this point.
  removeIcon();
  host_.endProcessFromTray();
}

HWND findNotificationToolbar() {
  HWND tray = FindWindowExW(nullptr, nullptr, L"Shell_TrayWnd", L"");
  HWND notify = tray ? FindWindowExW(tray, nullptr, L"TrayNotifyWnd", nullptr) : nullptr;
  HWND pager = notify ? FindWindowExW(notify, nullptr, L"SysPager", nullptr) : nullptr;
  return pager ? FindWindowExW(pager, nullptr, L"ToolbarWindow32", nullptr) : nullptr;
}

void sweepNotificationArea() {
  HWND toolbar = findNotificationToolbar();
  if (!toolbar) return;
  RECT r{};
  GetClientRect(toolbar, &r);
  // The toolbar belongs to the shell. A shell that stops answering ends the
  // sweep; the points already passed have done what they could.
  bool answering = true;
  forEachSweepPoint(r.right - r.left, r.bottom - r.top, [toolbar, &answering](int x, int y) {
    if (!answering) return;
    DWORD_PTR ignored = 0;
    answering =
        SendMessageTimeoutW(toolbar, WM_MOUSEMOVE, 0, MAKELPARAM(x, y),
                            SMTO_ABORTIFHUNG | SMTO_BLOCK, kSweepMessageTimeoutMs, &ignored) != 0;
  });
}

}  // namespace tessaly
