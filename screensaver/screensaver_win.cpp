#include "screensaver/screensaver_win.h"

#include "base/pump_win.h"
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
  for (const BackdropWindow& backdrop : backdropWindows_) {
    placeTopmost(backdrop.hwnd(), SWP_NOACTIVATE);
  }
}

void Screensaver::raiseClockWindow() {
  placeTopmost(clockHwnd(), 0);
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

void Screensaver::waitPumpingMessages(unsigned milliseconds) {
  tessaly::waitPumpingMessages(milliseconds);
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

void Screensaver::completeCaptureLater(int virtualKey, unsigned milliseconds) {
  if (!captureTimer_.start(milliseconds,
                           [this, virtualKey] { control_.completeCapture(virtualKey); })) {
    control_.completeCapture(virtualKey);  // no timer to be had: at once rather than never
  }
}

void Screensaver::pointerActivity() {
  control_.pointerActivity();
}

void Screensaver::plainKey(int virtualKey) {
  control_.plainKey(virtualKey);
}

}  // namespace tessaly
