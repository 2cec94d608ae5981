#include "app/application_win.h"

#include "base/text_win.h"

#include "clock/clock_page_win.h"
#include "screensaver/password_check.h"
#include "base/pump_win.h"

namespace tessaly {

Application::Application() = default;

Application::~Application() {
  // Normal end of the message loop: the web view objects are released here.
  webViewHost_.releaseWebViews();
}

void Application::terminateNow() {
  TerminateProcess(GetCurrentProcess(), 0);
  for (;;) {
  }
}

void Application::startUp() {
  singleInstance_.ensure();
  deployClockPage();
  displayInfo_.findSecondaryMonitor();
  scaleFactor_ = scaleFactorOf(readScaleMeasures());
  // A monitor whose backdrop can't be created goes without; the others still
  // show the clock.
  for (const Rect& placement : backdropPlacements(displayInfo_.secondaryMonitors())) {
    BackdropWindow* backdrop = backdropWindows_.add([this](BackdropWindow& made) {
      made.onSized([this] { webViewHost_.backdropSized(); });
      layoutBackdropWindow(made);
    });
    if (backdrop) backdrop->placeOnMonitor(placement);
  }
  createWebViews();
}

int Application::run() {
  if (TopLevelWindows::count() == 0) return 0;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void Application::layoutBackdropWindow(BackdropWindow& backdrop) {
  HWND window = backdrop.hwnd();
  SetForegroundWindow(window);
  // Handled when messages are next processed, after the move to its monitor.
  PostMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  queryDisplayMode(0, displayMode_);
  backdrop.applyLayout(layoutBackdrop(displayMode_.width, displayMode_.height, scaleFactor_));
}

void Application::layoutClockWindow() {
  queryDisplayMode(0, displayMode_);
  clockWindow_.applyLayout(layoutClock(displayMode_.width, displayMode_.height, scaleFactor_,
                                       ClockWindow::kLoadingLabelSize,
                                       ClockWindow::kCloseButtonSize, ClockWindow::kHintLabelSize));
}

void Application::applyDefaults() {
  SettingsStore::applyDefaults(state_.settings);
  state_.screensaverActive = true;
  state_.hotkeyCaptureArmed = false;
}

void Application::createWebViews() {
  webViewHost_.createWebViews();
}

void Application::endWebViews() {
  webViewHost_.endWebViews();
}

TrayState Application::trayState() {
  return {state_.screensaverActive, state_.settings.passwordEnabled};
}

bool Application::settingsWindowVisible() const {
  return settingsWindow_.visible();
}

void Application::openSettingsWindow() {
  // The window ignores the capture's calls while it is closed.
  setHotkeyCaptureView(&settingsWindow_);
  settingsWindow_.open();
}

void Application::openPasswordPrompt() {
  if (passwordWindow_.exists()) return;
  setCursorVisible(true);
  // Read again at each opening, without a default: with 屏保密码 missing from
  // the file the password is empty.
  state_.settings.password = store_.readPassword();
  const std::optional<std::string> backup = store_.readBackupPassword();
  passwordWindow_.runModal(clockWindow_.hwnd(), [this, backup](const std::string& entry) {
    // Compared as stored: code page 936 bytes. A character that code page
    // cannot hold was altered on its way into the file; the typed one goes
    // the same way, so such a password still matches.
    const auto stored = [](std::string_view text) { return utf8ToGbk(text); };
    const std::optional<std::string> storedBackup =
        backup ? std::optional<std::string>(stored(*backup)) : std::nullopt;
    if (passwordAccepted(stored(entry), stored(state_.settings.password), storedBackup)) {
      leaveScreensaver(LeavePath::kPassword);
    } else {
      passwordRefused();
    }
  });
}

void Application::clockWindowCreated() {
  layoutClockWindow();
  applyDefaults();
  store_.loadOrCreate(state_.settings);
  patchClockPage(state_.settings);
  tray_.addIcon(clockWindow_.hwnd());
  screensaver_.start();  // hotkey, hooks, first cursor reference
  presenceWatch_.start(clockWindow_.hwnd());
  clockWindow_.setTimerPeriod(100);
  setCursorVisible(false);
}

void Application::clockWindowSized() {
  webViewHost_.fitWebViewToClient();
}

void Application::monitorTick() {
  screensaver_.control().tick();
  if (state_.screensaverActive) webViewHost_.hideCoveredViews();
}

void Application::closeButtonClicked() {
  tray_.endProcess();
}

void Application::clockWindowDestroying() {
  presenceWatch_.stop();
  screensaver_.stop();
}

bool Application::clockWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  return presenceWatch_.handleMessage(message, wParam, lParam, result) ||
         tray_.handleMessage(message, wParam, lParam, result);
}

}  // namespace tessaly
