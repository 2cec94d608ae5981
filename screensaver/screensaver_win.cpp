#include "screensaver/screensaver_win.h"

#include "base/pump_win.h"
#include "screensaver/copy_notice_win.h"
#include "screensaver/full_screen_win.h"
#include "screensaver/hotkeys_win.h"

namespace tessaly {

namespace {
void placeTopmost(HWND window, UINT extraFlags) {
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | extraFlags);
}
}  // namespace

Screensaver::Screensaver(AppSettings& settings, ScreensaverFlags& flags, SettingsStore& store,
                         ClockWindow& clockWindow, BackdropWindows& backdropWindows,
                         ScreensaverHost& host)
    : settings_(settings),
      clockWindow_(clockWindow),
      backdropWindows_(backdropWindows),
      host_(host),
      control_(settings, flags, store, *this) {}

Screensaver::~Screensaver() {
  if (current_ == this) current_ = nullptr;
}

void Screensaver::start() {
  current_ = this;
  control_.setReferenceCursor(cursorPosition());
  registerToggleHotkey(settings_.hotkeyVk, kStartupHotkeyId);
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
  for (const BackdropWindow& backdrop : backdropWindows_) {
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

void Screensaver::registerToggleHotkey(int virtualKey, int id) {
  // A key held by another program is not reported: the setting stands and a
  // later capture or start may succeed.
  registerHotkey(clockHwnd(), 0, static_cast<UINT>(virtualKey), &Screensaver::toggleScreensaver,
                 id);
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

void Screensaver::pointerActivity() {
  control_.pointerActivity();
}

void Screensaver::plainKey(int virtualKey) {
  control_.plainKey(virtualKey);
}

bool Screensaver::keysLocked() const {
  return control_.keysLocked();
}

}  // namespace tessaly
