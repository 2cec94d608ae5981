#include "app/application_win.h"

#include "base/log_win.h"
#include "base/text_win.h"
#include "base/wipe.h"

#include "clock/clock_page_win.h"
#include "gate/password_check.h"
#include "base/pump_win.h"
#include "settings/autostart_win.h"

namespace tessaly {

namespace {
// A little under the idle tick's second, which a timer may fire a little early.
constexpr ULONGLONG kStampPeriodMs = 900;

std::vector<Rect> rectsOf(const std::vector<Monitor>& monitors) {
  std::vector<Rect> rects;
  for (const Monitor& monitor : monitors) rects.push_back(monitor.rect);
  return rects;
}
}  // namespace

Application::Application() {
  // Every change of the cursor, whoever makes it (the control, the prompt,
  // the tray menu), reaches the pages of the clock's views.
  onCursorVisibilityChanged([this](bool shown) { webViewHost_.showCursorOverViews(shown); });
}

Application::~Application() {
  onCursorVisibilityChanged(nullptr);
  // Normal end of the message loop: the web view objects are released here.
  webViewHost_.releaseWebViews();
}

void Application::terminateNow() {
  endLog();
  TerminateProcess(GetCurrentProcess(), 0);
  for (;;) {
  }
}

void Application::startUp() {
  singleInstance_.ensure();
  deployClockPage();
  // Before the first topmost window: the message of a missing component
  // would otherwise open beneath a backdrop maximised over the primary, a
  // black screen that nothing leaves.
  webViewHost_.loadComponent();
  measureMonitors();
  // Placed for the primary as the main monitor: the settings, and with them
  // the roles, are read as ClockWindow is made, which places them anew when
  // they say otherwise. A monitor whose backdrop can't be created goes without; the others still
  // show the clock.
  for (const Rect& placement : backdropPlacements(nonPrimaryRects(monitors_))) {
    BackdropWindow* backdrop = backdropWindows_.add([this](BackdropWindow& made) {
      followBackdrop(made);
      layoutBackdropWindow(made);
    });
    if (backdrop) backdrop->placeOnMonitor(placement);
  }
  // The start shows the clock as an entry does: every clock window topmost,
  // so that neither the taskbar nor another window comes above them.
  for (const BackdropWindow& backdrop : backdropWindows_) {
    SetWindowPos(backdrop.hwnd(), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  logLine("entry: start-up");
  createWebViews();
  SetWindowPos(clockWindow_.hwnd(), HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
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
  // The primary's size, in the window's own pixels, until it is moved.
  if (monitors_.empty()) measureMonitors();
  const Rect& primary = monitors_[primaryIndex(monitors_)].rect;
  backdrop.applyLayout(Rect{0, 0, primary.width, primary.height});
}

void Application::followBackdrop(BackdropWindow& backdrop) {
  backdrop.onSized([this] { webViewHost_.backdropSized(); });
  backdrop.onDpiChanged([this] { webViewHost_.followDpi(); });
}

void Application::measureMonitors() {
  monitors_ = monitorList();
  monitorIds_ = monitorIdentities();
  // The system listed none: the whole screen, known by no identity.
  monitorIds_.resize(monitors_.size());
  // What 主时钟显示器, 时钟显示器 and 黑屏显示器 name each monitor by.
  for (std::size_t i = 0; i < monitors_.size(); ++i) {
    const Rect& r = monitors_[i].rect;
    logLine("monitor " + std::to_string(i + 1) + " at " + std::to_string(r.left) + "," +
            std::to_string(r.top) + " " + std::to_string(r.width) + "x" + std::to_string(r.height) +
            (monitors_[i].primary ? " primary" : "") + ": identity " + monitorIds_[i]);
  }
}

MonitorPlan Application::monitorPlan() const {
  return planMonitors(monitorIds_, primaryIndex(monitors_), state_.settings);
}

Application::PlacedRoles Application::rolesInSettings() const {
  const AppSettings& s = state_.settings;
  return {s.mainMonitor, s.clockMonitors, s.blackMonitors, s.otherMonitorsBlack};
}

void Application::followMonitorRoles() {
  if (rolesInSettings() == placedRoles_) return;
  logLine("monitor roles changed: the windows are placed anew");
  rebuildDisplays(false, true);
}

void Application::layoutClockWindow() {
  if (monitors_.empty()) measureMonitors();
  // The main monitor's own rectangle (the primary unless 主时钟显示器 names
  // another one that is there), whatever its place in the list and whatever
  // the other monitors measure.
  clockWindow_.applyLayout(layoutClock(monitors_[monitorPlan().main],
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
  askPassword(
      [this] {
        if (endOnPassword_) {
          tray_.endProcess();  // ends the process here
          return;
        }
        leaveScreensaver(LeavePath::kPassword);
      },
      [this] { passwordRefused(); });
}

void Application::bringPromptToFront() {
  if (!passwordWindow_.exists()) return;
  const HWND prompt = passwordWindow_.hwnd();
  SetWindowPos(prompt, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(prompt);
  passwordWindow_.entryBox().focus();
}

void Application::askPassword(const std::function<void()>& accepted,
                              const std::function<void()>& refused) {
  if (passwordWindow_.exists()) return;
  setCursorVisible(true);
  // Read again at each opening, without a default: with 屏保密码 missing from
  // the file the password is empty.
  state_.settings.password = store_.readPassword();
  const GatePasswords gate = readGatePasswords(store_);
  // The prompt disables ClockWindow; the backdrops go the same way while it is
  // open, or a click on another monitor would reach their web views.
  struct BackdropsDisabled {
    BackdropWindows& backdrops;
    explicit BackdropsDisabled(BackdropWindows& b) : backdrops(b) { enable(false); }
    ~BackdropsDisabled() { enable(true); }
    void enable(bool on) {
      for (const BackdropWindow& backdrop : backdrops) EnableWindow(backdrop.hwnd(), on);
    }
  } backdropsDisabled(backdropWindows_);
  passwordWindow_.runModal(clockWindow_.hwnd(), [gate, accepted,
                                                 refused](const std::string& entry) {
    // Compared as stored: code page 936 bytes. A typed character that code
    // page cannot hold never matches, rather than going in as its best fit.
    const auto stored = [](const std::optional<std::string>& text) {
      return text ? std::optional<std::string>(utf8ToGbk(*text)) : std::nullopt;
    };
    GatePasswords storedGate = gate;
    storedGate.password = stored(gate.password);
    storedGate.backup = stored(gate.backup);
    std::optional<std::string> typed = utf8ToGbkExact(entry);
    const bool right = passwordAccepted(typed, storedGate);
    // The copies made for the comparison go as the prompt's text does.
    for (std::optional<std::string>* secret : {&typed, &storedGate.password, &storedGate.backup}) {
      if (*secret) wipe(**secret);
    }
    if (right) {
      accepted();
      return true;
    }
    refused();
    return false;
  });
}

void Application::clockWindowCreated() {
  layoutClockWindow();
  applyDefaults();
  loadSettingsAtStart(configFile_, store_, state_.settings);
  patchClockPage(state_.settings);
  placedRoles_ = rolesInSettings();
  if (monitorPlan().main != primaryIndex(monitors_)) {
    // The main clock on another monitor: every window goes where the plan
    // puts it, the primary getting a backdrop of its own.
    rebuildDisplays(true, true);
  } else {
    // Placed as at start-up, one backdrop per further monitor in list order
    // (one fewer where a window failed, the rest keep their colour).
    const std::vector<BackdropPlace> places =
        backdropPlaces(rectsOf(monitors_), monitorPlan(), state_.settings.otherMonitorsBlack);
    std::size_t i = 0;
    for (BackdropWindow& backdrop : backdropWindows_) {
      if (i < places.size()) backdrop.setBlack(places[i++].black);
    }
  }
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
  // What Tessaly.scr /c (or an editor) changed in config.ini counts within a
  // second: its time stamp is looked at once a second (every tick while the
  // clock is down, every tenth while it is up), which costs two attribute
  // reads and needs nothing from the other run.
  const ULONGLONG now = GetTickCount64();
  const bool stampDue = now - stampsReadAt_ >= kStampPeriodMs;
  if (stampDue) stampsReadAt_ = now;
  if (stampDue && configFile_.changedOnDisk() && configFile_.exists()) {
    logLine("config.ini changed on disk: settings read again");
    store_.loadOrCreate(state_.settings);
    patchClockPage(state_.settings);
    screensaver_.control().settingsReloaded();
  }
  if (!state_.screensaverActive) followMonitorRoles();
  screensaver_.control().tick();
  if (state_.screensaverActive) webViewHost_.hideCoveredViews();
}

void Application::closeButtonClicked() {
  // Behind a password the loading screen's 关闭 is no way past the gate: the
  // prompt asks first, and only the right password ends the program.
  if (!screensaver_.control().passwordRequired()) {
    tray_.endProcess();  // ends the process here
    return;
  }
  endOnPassword_ = true;
  screensaver_.control().askPasswordNow();
  endOnPassword_ = false;
}

void Application::clockWindowDestroying() {
  presenceWatch_.stop();
  screensaver_.stop();
}

void Application::rebuildDisplays(bool shown, bool enabled) {
  measureMonitors();
  placedRoles_ = rolesInSettings();
  layoutClockWindow();
  // One backdrop per monitor but the main one; with one monitor, a backdrop
  // behind ClockWindow.
  backdropWindows_.rebuild(
      backdropPlaces(rectsOf(monitors_), monitorPlan(), state_.settings.otherMonitorsBlack), shown,
      [this](BackdropWindow& made) { followBackdrop(made); });
  if (!enabled) {
    for (const BackdropWindow& backdrop : backdropWindows_) EnableWindow(backdrop.hwnd(), FALSE);
  }
}

bool Application::clockWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  displayChange_.notice(message, wParam);
  return presenceWatch_.handleMessage(message, wParam, lParam, result) ||
         tray_.handleMessage(message, wParam, lParam, result);
}

}  // namespace tessaly
