#include "screensaver/screensaver_win.h"

#include "base/log_win.h"
#include "base/pump_win.h"
#include "gate/password_window_win.h"
#include "screensaver/copy_notice_win.h"
#include "screensaver/full_screen_win.h"
#include "screensaver/hotkeys_win.h"

namespace tessaly {

namespace {
void placeTopmost(HWND window, UINT extraFlags) {
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | extraFlags);
}

// The foreground window is a message box (the dialog class) of this process.
bool ownMessageBoxInFront() {
  const HWND foreground = GetForegroundWindow();
  DWORD process = 0;
  if (!foreground || !GetWindowThreadProcessId(foreground, &process) ||
      process != GetCurrentProcessId()) {
    return false;
  }
  wchar_t name[16]{};
  return GetClassNameW(foreground, name, 16) > 0 && lstrcmpW(name, L"#32770") == 0;
}
}  // namespace

Screensaver::Screensaver(AppSettings& settings, ScreensaverFlags& flags, SettingsStore& store,
                         ClockWindow& clockWindow, BackdropWindows& backdropWindows,
                         ScreensaverHost& host)
    : settings_(settings),
      clockWindow_(clockWindow),
      backdropWindows_(backdropWindows),
      host_(host),
      control_(settings, flags, store, ScreensaverSteps{*this, *this, *this, *this, *this}) {}

Screensaver::~Screensaver() {
  if (current_ == this) current_ = nullptr;
}

void Screensaver::start() {
  current_ = this;
  control_.setReferenceCursor(cursorPosition());
  control_.registerHotkeyAtStart(kStartupHotkeyId);
  hooks_.setGateClosed(control_.keysLocked());
  hooks_.install();
}

void Screensaver::stop() {
  hooks_.remove();
  tessaly::unregisterAllHotkeys(clockHwnd());
}

LRESULT CALLBACK Screensaver::toggleScreensaver(HWND, UINT, WPARAM, LPARAM) noexcept {
  if (current_) {
    try {
      current_->control_.toggle();
    } catch (...) {
    }
  }
  return 0;
}

HWND Screensaver::clockHwnd() const {
  return clockWindow_.hwnd();
}

CursorPoint Screensaver::cursorPosition() {
  // Refused while another desktop has the input: counts as (0, 0).
  POINT point{};
  if (!GetCursorPos(&point)) return {};
  return {point.x, point.y};
}

void Screensaver::setTimerPeriod(unsigned milliseconds) {
  clockWindow_.setTimerPeriod(milliseconds);
}

void Screensaver::showClockWindow(bool show) {
  ShowWindow(clockHwnd(), show ? SW_SHOW : SW_HIDE);
}

void Screensaver::showBackdropWindows(bool show) {
  for (BackdropWindow& backdrop : backdropWindows_) {
    // A black monitor (黑屏) gets no clock: plain black.
    if (show) backdrop.showLoading(!backdrop.black());
    ShowWindow(backdrop.hwnd(), show ? SW_SHOW : SW_HIDE);
  }
}

void Screensaver::setClockTopmost() {
  placeTopmost(clockHwnd(), SWP_NOACTIVATE);
}

void Screensaver::setBackdropsTopmost() {
  // Every entry raises them, above the taskbar and any other topmost window.
  // With ClockWindow in the topmost band already they go straight beneath it
  // (a window placed after a topmost one is topmost too): raised above it,
  // the backdrop behind the clock would uncover the whole clock for a repaint
  // once ClockWindow comes back on top, a good part of an entry's time.
  const HWND clock = clockHwnd();
  const bool clockTopmost = (GetWindowLongPtrW(clock, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  for (const BackdropWindow& backdrop : backdropWindows_) {
    SetWindowPos(backdrop.hwnd(), clockTopmost ? clock : HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void Screensaver::raiseClockWindow() {
  // A message box of ours (a component failure, a settings message) stays in
  // front of the clock until it is answered.
  if (ownMessageBoxInFront()) return;
  // A refused second copy's notice stays above the clock, and keeps the
  // keyboard while it has it, until it is answered.
  const HWND notice = findCopyNotice();
  if (notice && GetForegroundWindow() == notice) return;
  placeTopmost(clockHwnd(), 0);
  if (notice) placeTopmost(notice, SWP_NOACTIVATE);
}

bool Screensaver::clockWindowIsForeground() {
  return GetForegroundWindow() == clockHwnd();
}

void Screensaver::setCursorVisible(bool visible) {
  tessaly::setCursorVisible(visible);
}

void Screensaver::createWebViews() {
  host_.createWebViews();
}

void Screensaver::endWebViews() {
  host_.endWebViews();
}

void Screensaver::startLoadCheck(unsigned milliseconds) {
  // No timer to be had: no close button either; motion and the hotkey still
  // take the clock down. Running the check at once would find every view
  // still unmade.
  loadCheckTimer_.start(milliseconds, [this] { control_.loadCheckDue(); });
}

void Screensaver::showCloseButton(bool show) {
  clockWindow_.showCloseButton(show);
}

void Screensaver::showHint(bool show) {
  clockWindow_.showHint(show);
}

bool Screensaver::settingsWindowVisible() {
  return host_.settingsWindowVisible();
}

void Screensaver::openPasswordPrompt() {
  host_.openPasswordPrompt();
}

void Screensaver::unregisterAllHotkeys() {
  tessaly::unregisterAllHotkeys(clockHwnd());
}

bool Screensaver::registerToggleHotkey(int virtualKey, int id) {
  // A key another program holds fails here (ERROR_HOTKEY_ALREADY_REGISTERED);
  // the control logs it and the settings window shows it.
  return registerHotkey(clockHwnd(), 0, static_cast<UINT>(virtualKey),
                        &Screensaver::toggleScreensaver, id);
}

void Screensaver::setClockSeen(bool seen) {
  host_.setClockSeen(seen);
}

FullScreenScene Screensaver::fullScreenScene() {
  return queryFullScreenScene();
}

PowerStatus Screensaver::powerStatus() {
  SYSTEM_POWER_STATUS status{};
  if (!GetSystemPowerStatus(&status)) return {};
  return {status.ACLineStatus, status.BatteryFlag};
}

void Screensaver::completeCaptureLater(int virtualKey, unsigned milliseconds) {
  if (!captureTimer_.start(milliseconds,
                           [this, virtualKey] { control_.completeCapture(virtualKey); })) {
    control_.completeCapture(virtualKey);  // no timer to be had: at once rather than never
  }
}

void Screensaver::keepPromptInFront() {
  const HWND foreground = GetForegroundWindow();
  if (foreground && GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId() &&
      foreground != clockHwnd()) {
    return;  // the prompt (or another window of ours) has the keyboard
  }
  setBackdropsTopmost();
  setClockTopmost();
  host_.bringPromptToFront();
}

void Screensaver::closeMenus() {
  // The tray menu runs its loop on this thread; EndMenu ends it with no
  // choice made, and so does WM_CANCELMODE to its owner, ClockWindow, where a
  // loop does not heed EndMenu.
  EndMenu();
  SendMessageW(clockHwnd(), WM_CANCELMODE, 0, 0);
}

bool Screensaver::clockWindowMinimised() {
  return IsIconic(clockHwnd()) != FALSE;
}

void Screensaver::restoreClockWindow() {
  ShowWindow(clockHwnd(), SW_RESTORE);
}

std::vector<Rect> Screensaver::monitors() {
  std::vector<Rect> found;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR, HDC, LPRECT r, LPARAM out) -> BOOL {
        reinterpret_cast<std::vector<Rect>*>(out)->push_back(
            {r->left, r->top, r->right - r->left, r->bottom - r->top});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::vector<Rect> Screensaver::shownWindowRects() {
  std::vector<Rect> rects;
  const auto add = [&rects](HWND window) {
    RECT r{};
    if (!IsWindowVisible(window) || IsIconic(window) || !GetWindowRect(window, &r)) return;
    rects.push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
  };
  add(clockHwnd());
  for (const BackdropWindow& backdrop : backdropWindows_) add(backdrop.hwnd());
  for (const BackdropWindow& cover : covers_) add(cover.hwnd());
  return rects;
}

void Screensaver::coverMonitor(const Rect& monitor) {
  BackdropWindow& cover = covers_.emplace_back();
  if (!cover.create(nullptr)) {
    covers_.pop_back();
    logLine("a new monitor could not be covered until the displays settle");
    return;
  }
  // A cover holds no clock: plain black until the displays settle.
  cover.showLoading(false);
  cover.applyLayout(monitor);
  SetWindowPos(cover.hwnd(), HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The prompt keeps its place above everything of ours, and the keyboard.
  if (control_.passwordPromptOpen()) {
    EnableWindow(cover.hwnd(), FALSE);
    host_.bringPromptToFront();
  }
}

void Screensaver::rebuildDisplays(bool shown, bool enabled) {
  covers_.clear();
  host_.rebuildDisplays(shown, enabled);
}

void Screensaver::pointerActivity() {
  control_.pointerActivity();
}

void Screensaver::plainKey(int virtualKey) {
  control_.plainKey(virtualKey);
}

namespace {
// The prompt or a clock window (ClockWindow, a backdrop or a cover) of this
// process: the only windows a closed gate lets have keys. Sends no message.
bool gateKeyWindow(HWND window) {
  if (!window) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return false;
  wchar_t name[64]{};
  if (GetClassNameW(window, name, 64) == 0) return false;
  return lstrcmpW(name, ClockWindow::className()) == 0 ||
         lstrcmpW(name, BackdropWindow::className()) == 0 ||
         lstrcmpW(name, PasswordWindow::className()) == 0;
}
}  // namespace

bool Screensaver::foregroundIsOurs() const {
  return gateKeyWindow(GetForegroundWindow());
}

bool Screensaver::takesGateClicks(HWND window) const {
  return gateKeyWindow(window) || isCopyNotice(window);
}

bool Screensaver::isOurs(HWND window) {
  return takesGateClicks(window);
}

bool Screensaver::takesGateKeys(HWND window) {
  return gateKeyWindow(window);
}

void Screensaver::lockRefused() {
  hooks_.setSealed(true);
  if (refusalLogged_) return;
  refusalLogged_ = true;
  logLine(
      "gate: Windows refused to lock (locking may be turned off by policy); the clock stays up "
      "and every key and click is kept back until the session is locked and unlocked");
}

void Screensaver::unsealGate() {
  hooks_.setSealed(false);
  refusalLogged_ = false;
}

std::vector<HWND> Screensaver::fullScreenWindows() {
  std::vector<HWND> windows;
  if (IsWindowVisible(clockHwnd())) windows.push_back(clockHwnd());
  for (const BackdropWindow& backdrop : backdropWindows_) {
    if (IsWindowVisible(backdrop.hwnd())) windows.push_back(backdrop.hwnd());
  }
  return windows;
}

void Screensaver::raiseOurWindows() {
  setBackdropsTopmost();
  setClockTopmost();
  if (control_.passwordPromptOpen()) host_.bringPromptToFront();
  if (const HWND notice = findCopyNotice()) placeTopmost(notice, SWP_NOACTIVATE);
}

void Screensaver::holdFront() {
  tessaly::holdFront(frontWatch_);
}

}  // namespace tessaly
