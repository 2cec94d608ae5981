#include "screensaver/screensaver_control.h"

#include <string>

#include "screensaver/key_names.h"

namespace tessaly {

namespace {
constexpr unsigned kActivePeriod = 100;
constexpr unsigned kIdlePeriod = 1000;
constexpr unsigned kStopped = 0;
constexpr unsigned kLoadCheckWait = 3000;
// Lets the captured key's own events pass before the hotkey is registered.
constexpr unsigned kCaptureWait = 110;
// Esc (VK_ESCAPE) cancels a capture; it never becomes the hotkey.
constexpr int kCancelKey = 27;

// A key as the log and the messages name it, also one without a name.
std::string keyForPeople(int virtualKey) {
  const std::string name = keyDisplayName(virtualKey);
  return name.empty() ? "按键 " + std::to_string(virtualKey) : name;
}

std::string_view entryName(EntryPath path) {
  switch (path) {
    case EntryPath::kIdle:
      return "idle";
    case EntryPath::kTrayDoubleClick:
      return "tray icon double-click";
    case EntryPath::kTrayMenu:
      return "tray menu";
    case EntryPath::kHotkey:
      return "hotkey";
  }
  return "?";
}

std::string_view leaveName(LeavePath path) {
  switch (path) {
    case LeavePath::kMotion:
      return "motion";
    case LeavePath::kPassword:
      return "password";
    case LeavePath::kHotkey:
      return "hotkey";
    case LeavePath::kUnlock:
      return "unlock";
    case LeavePath::kReconnect:
      return "session reconnected";
  }
  return "?";
}
}  // namespace

ScreensaverControl::ScreensaverControl(AppSettings& settings, ScreensaverFlags& flags,
                                       SettingsStore& store, ScreensaverSteps steps)
    : settings_(settings), flags_(flags), store_(store), steps_(steps) {}

void ScreensaverControl::requestEntry(EntryPath path) {
  switch (path) {
    case EntryPath::kIdle:
      break;
    case EntryPath::kTrayDoubleClick:
      if (steps_.gate.settingsWindowVisible() || flags_.screensaverActive) return;
      break;
    case EntryPath::kTrayMenu:
      // No look at the state: while active it loads the page once more.
      if (steps_.gate.settingsWindowVisible()) return;
      break;
    case EntryPath::kHotkey:
      toggle();
      return;
  }
  enter(path);
}

void ScreensaverControl::enter(EntryPath path) {
  steps_.system.writeLog(std::string("entry: ").append(entryName(path)));
  rereadPasswordSwitch();
  if (flags_.hotkeyCaptureArmed) endCapture();
  if (path != EntryPath::kHotkey) steps_.system.setTimerPeriod(kStopped);
  flags_.screensaverActive = true;
  publishGate();
  // A menu open behind a password would still act: 退出 would end the
  // program behind the gate.
  if (keysLocked()) {
    steps_.gate.closeMenus();
    steps_.gate.closeSettingsWindow();
  }
  steps_.clock.showClockWindow(true);
  // Minimised just before its last leave, it would come back as an icon.
  if (steps_.clock.clockWindowMinimised()) steps_.clock.restoreClockWindow();
  steps_.clock.showBackdropWindows(true);
  // A monitor plugged in while the clock was down waits for no rebuild.
  coverUncoveredMonitors();
  // Every path: an ordinary window on a monitor (the taskbar above all) would
  // otherwise come above the backdrops.
  steps_.clock.setBackdropsTopmost();
  steps_.clock.setClockTopmost();
  // The window the owner was using stays in front of an idle entry: one
  // whose keys no hook sees locks Windows now, not a tick later.
  if (keysLocked() && clockSeen(presence_)) steps_.gate.holdFront();
  const bool hideCursorFirst = path == EntryPath::kTrayDoubleClick;
  if (hideCursorFirst) steps_.clock.setCursorVisible(false);
  const bool seen = clockSeen(presence_);
  steps_.system.setTimerPeriod(seen ? kActivePeriod : kIdlePeriod);
  // Counted from the entry, before the views are made: their creation waits
  // up to its own time-outs, and the check has to fire during it.
  closeOffered_ = false;
  if (path != EntryPath::kTrayDoubleClick) steps_.clock.startLoadCheck(kLoadCheckWait);
  // The views are made as seen or unseen as the clock is now, whatever the
  // last clock was told before it went.
  steps_.clock.setClockSeen(seen);
  steps_.clock.createWebViews();
  // A check that already offered the close button keeps the cursor for it.
  if (!hideCursorFirst && !closeOffered_) steps_.clock.setCursorVisible(false);
}

void ScreensaverControl::leave(LeavePath path) {
  steps_.system.writeLog(std::string("leave: ").append(leaveName(path)));
  steps_.system.setTimerPeriod(kStopped);
  flags_.screensaverActive = false;
  publishGate();
  steps_.displays.dropMonitorCovers();
  if (path == LeavePath::kHotkey) {
    steps_.clock.endWebViews();
    loadCheck();
    steps_.clock.showClockWindow(false);
    steps_.clock.showBackdropWindows(false);
    monitor_.restartAfterLeave();
    steps_.clock.setCursorVisible(true);
    steps_.system.setTimerPeriod(kIdlePeriod);
    return;
  }
  steps_.clock.showClockWindow(false);
  steps_.clock.showBackdropWindows(false);
  monitor_.restartAfterLeave();
  steps_.system.setTimerPeriod(kIdlePeriod);
  steps_.clock.endWebViews();
  steps_.clock.setCursorVisible(true);
  loadCheck();
}

void ScreensaverControl::loadCheck() {
  if (flags_.screensaverActive) return;  // the entry's own check is pending
  closeOffered_ = false;
  steps_.clock.showCloseButton(false);
  steps_.clock.showHint(false);
}

void ScreensaverControl::loadCheckDue() {
  // Ticks, hooks and hotkeys ran since the entry: the clock may be gone, or up
  // again, by now. Only the latest entry's check is still pending.
  if (flags_.pageLoaded || !flags_.screensaverActive) return;
  closeOffered_ = true;
  steps_.clock.setCursorVisible(true);
  steps_.clock.showCloseButton(true);
  steps_.clock.showHint(true);
}

void ScreensaverControl::toggle() {
  if (steps_.gate.settingsWindowVisible()) return;
  // The hotkey never leaves a password-protected clock.
  if (flags_.screensaverActive) rereadPasswordSwitch();
  if (settings_.passwordEnabled && flags_.screensaverActive) return;
  // The clock view of the last entry is not ready yet; this also swallows the
  // auto-repeat of a held key.
  if (!flags_.pageLoaded) return;
  flags_.pageLoaded = false;
  if (flags_.screensaverActive) {
    leave(LeavePath::kHotkey);
  } else {
    enter(EntryPath::kHotkey);
  }
}

void ScreensaverControl::passwordRefused() {
  steps_.clock.setCursorVisible(false);
  monitor_.resetMotionScore();
  steps_.system.setTimerPeriod(kActivePeriod);
}

void ScreensaverControl::tick() {
  // The settings window or an editor may have changed 是否密码 since.
  publishGate();
  const bool active = flags_.screensaverActive;
  if (active && steps_.clock.clockWindowMinimised()) steps_.clock.restoreClockWindow();
  if (active && keysLocked() && clockSeen(presence_)) steps_.gate.holdFront();
  if (active && passwordPromptOpen_) {
    steps_.gate.keepPromptInFront();
  } else if (active && !steps_.clock.clockWindowIsForeground()) {
    steps_.clock.raiseClockWindow();
  }
  endOrphanedCapture();
  TickOutcome outcome = monitor_.tick(active, settings_, steps_.system);
  if (outcome == TickOutcome::kLeave || outcome == TickOutcome::kAskPassword) {
    rereadPasswordSwitch();
    outcome = settings_.passwordEnabled ? TickOutcome::kAskPassword : TickOutcome::kLeave;
  }
  if (!active && idleHeldBack()) {
    // Watching counts as activity: once the content is gone (or the session
    // unlocked, or the display on) the idle time starts from 0, and the clock
    // never jumps up the moment a film ends.
    monitor_.activitySeen();
    outcome = TickOutcome::kNothing;
  }
  switch (outcome) {
    case TickOutcome::kNothing:
      break;
    case TickOutcome::kEnter:
      enter(EntryPath::kIdle);
      break;
    case TickOutcome::kLeave:
      leave(LeavePath::kMotion);
      break;
    case TickOutcome::kAskPassword:
      askPassword();
      break;
  }
}

// Only the idle entry is held back; the manual entries never look here.
bool ScreensaverControl::idleHeldBack() {
  // With the setting off nothing of other programs is looked at.
  std::string_view reason = holdBackReason(presence_, settings_.fullScreenDoNotDisturb,
                                           [this] { return steps_.system.fullScreenScene(); });
  if (reason.empty() && batteryVerdict(settings_.holdOnBattery, [this] {
                          return steps_.system.powerStatus();
                        }) == IdleVerdict::kHold) {
    reason = "on battery (电池时不启动)";
  }
  if (reason != heldBackFor_) {
    if (!heldBackFor_.empty()) steps_.system.writeLog("hold-back ends: " + heldBackFor_);
    if (!reason.empty()) steps_.system.writeLog(std::string("hold-back starts: ").append(reason));
    heldBackFor_ = reason;
  }
  return !reason.empty();
}

void ScreensaverControl::sessionChanged(SessionEvent event) {
  const bool wasAway = presence_.away();
  const bool wasSeen = clockSeen(presence_);
  if (flags_.screensaverActive) rereadPasswordSwitch();
  const SessionAction action =
      tessaly::sessionChanged(presence_, event, flags_.screensaverActive, keysLocked());
  if (wasAway && !presence_.away()) monitor_.activitySeen();
  if (event == SessionEvent::kUnlock) steps_.gate.unsealGate();
  if (flags_.screensaverActive && action != SessionAction::kLeaveWithoutPrompt &&
      wasSeen != clockSeen(presence_)) {
    clockSeenChanged(clockSeen(presence_));
  }
  switch (action) {
    case SessionAction::kNothing:
      break;
    case SessionAction::kLeaveWithoutPrompt:
      // Motion's leave: it asks for no password.
      leave(event == SessionEvent::kReconnect ? LeavePath::kReconnect : LeavePath::kUnlock);
      break;
    case SessionAction::kAskPassword:
      // Ready for typing: a prompt open since before the lock comes back to
      // the front with the keyboard, otherwise one opens now.
      if (passwordPromptOpen_) {
        steps_.gate.keepPromptInFront();
      } else {
        askPassword();
      }
      break;
  }
}

void ScreensaverControl::clockSeenChanged(bool seen) {
  steps_.clock.setClockSeen(seen);
  // Unseen, the clock needs no motion reading ten times a second: the input
  // that lights the display again, or the unlock, arrives as a message first.
  steps_.system.setTimerPeriod(seen ? kActivePeriod : kIdlePeriod);
}

void ScreensaverControl::displayStateChanged(bool on) {
  if (presence_.displayOff && on) monitor_.activitySeen();
  const bool wasSeen = clockSeen(presence_);
  presence_.displayOff = !on;
  if (flags_.screensaverActive && wasSeen != clockSeen(presence_)) {
    clockSeenChanged(clockSeen(presence_));
  }
}

void ScreensaverControl::askPassword() {
  // The prompt's modal loop keeps the timer running, and those ticks still see
  // the score above the limit.
  if (passwordPromptOpen_) return;
  passwordPromptOpen_ = true;
  publishGate();
  steps_.gate.closeMenus();
  // A hotkey on a letter or digit would take that character from the prompt
  // system-wide, and with it any password that holds it.
  steps_.hotkey.unregisterAllHotkeys();
  steps_.gate.openPasswordPrompt();
  passwordPromptOpen_ = false;
  publishGate();
  registerHotkey(settings_.hotkeyVk, randomHotkeyId());
  // Closed without the right password: the clock takes the keyboard back
  // from whatever would otherwise get it.
  if (flags_.screensaverActive) steps_.clock.raiseClockWindow();
}

bool ScreensaverControl::passwordRequired() {
  rereadPasswordSwitch();
  return settings_.passwordEnabled;
}

void ScreensaverControl::rereadPasswordSwitch() {
  settings_.passwordEnabled =
      parseFlag(store_.readSetting(keys::kPasswordEnabled, formatFlag(settings_.passwordEnabled)));
  publishGate();
}

void ScreensaverControl::endOrphanedCapture() {
  if (!flags_.hotkeyCaptureArmed || steps_.gate.settingsWindowVisible()) return;
  endCapture();
}

void ScreensaverControl::endCapture() {
  flags_.hotkeyCaptureArmed = false;
  if (captureView_) captureView_->hideCaptureOverlay();
  restoreHotkey();
}

void ScreensaverControl::restoreHotkey() {
  // A capture armed again while the last one's key was still pending keeps
  // the hotkey away: that key might be the old hotkey.
  if (passwordPromptOpen_ || flags_.hotkeyCaptureArmed) return;
  registerHotkey(settings_.hotkeyVk, randomHotkeyId());
}

void ScreensaverControl::settingsReloaded() {
  publishGate();
  if (captureView_ && !flags_.hotkeyCaptureArmed) {
    captureView_->showHotkeyName(keyDisplayName(settings_.hotkeyVk));
  }
  // The prompt and a capture keep every hotkey away; they register the new
  // key themselves when they end.
  if (passwordPromptOpen_ || flags_.hotkeyCaptureArmed) return;
  // The same key, in force: left registered, so that a press at this moment
  // is not lost between unregistering and registering it again.
  if (settings_.hotkeyVk == registeredVk_ && !hotkeyTaken_) return;
  steps_.hotkey.unregisterAllHotkeys();
  restoreHotkey();
}

void ScreensaverControl::registerHotkeyAtStart(int id) {
  registerHotkey(settings_.hotkeyVk, id);
}

bool ScreensaverControl::registerHotkey(int virtualKey, int id) {
  const bool registered = steps_.hotkey.registerToggleHotkey(virtualKey, id);
  const std::string key = keyForPeople(virtualKey) + " (" + std::to_string(virtualKey) + ")";
  if (!registered && (!hotkeyTried_ || !hotkeyTaken_)) {
    steps_.system.writeLog("hotkey: " + key + " is held by another program; it does nothing");
  } else if (registered && hotkeyTaken_) {
    steps_.system.writeLog("hotkey: " + key + " registered");
  }
  hotkeyTried_ = true;
  hotkeyTaken_ = !registered;
  registeredVk_ = registered ? virtualKey : 0;
  if (captureView_) captureView_->showHotkeyTaken(hotkeyTaken_);
  return registered;
}

void ScreensaverControl::pointerActivity() {
  monitor_.activitySeen();
}

void ScreensaverControl::plainKey(int virtualKey) {
  endOrphanedCapture();
  if (flags_.hotkeyCaptureArmed) {
    flags_.hotkeyCaptureArmed = false;
    // Not waited for here: this runs inside the keyboard hook, and a hook that
    // overruns its time-out is silently removed by the system.
    steps_.hotkey.completeCaptureLater(virtualKey, kCaptureWait);
  }
  monitor_.activitySeen();
}

void ScreensaverControl::beginCapture() {
  steps_.hotkey.unregisterAllHotkeys();
  if (captureView_) captureView_->showCaptureOverlay();
  flags_.hotkeyCaptureArmed = true;
}

void ScreensaverControl::completeCapture(int virtualKey) {
  if (virtualKey == kCancelKey) {
    steps_.system.writeLog("hotkey: capture cancelled with Esc");
    if (captureView_) captureView_->showHotkeyName(keyDisplayName(settings_.hotkeyVk));
    restoreHotkey();
    if (captureView_) captureView_->hideCaptureOverlay();
    return;
  }
  // The key is tried before it is stored: one another program holds would be
  // a hotkey that does nothing. Only while nothing else keeps the hotkey
  // away (the prompt, a new capture) can it be tried.
  const bool canTry = !passwordPromptOpen_ && !flags_.hotkeyCaptureArmed;
  if (canTry && !registerHotkey(virtualKey, randomHotkeyId())) {
    steps_.system.writeLog("hotkey: capture of " + keyForPeople(virtualKey) + " refused");
    restoreHotkey();
    if (captureView_) {
      captureView_->showHotkeyName(keyDisplayName(settings_.hotkeyVk));
      captureView_->hideCaptureOverlay();
      captureView_->tellCaptureRefused(keyForPeople(virtualKey));
    }
    return;
  }
  // A key the file cannot take is not the hotkey: the old one stays, shown
  // and registered, so the label never names a key that is not in force.
  if (store_.writeSetting(keys::kHotkey, std::to_string(virtualKey))) {
    settings_.hotkeyVk = virtualKey;
  } else if (canTry) {
    steps_.hotkey.unregisterAllHotkeys();
    restoreHotkey();
  }
  // The settings window may have closed during the capture wait.
  if (captureView_) captureView_->showHotkeyName(keyDisplayName(settings_.hotkeyVk));
  if (!canTry) restoreHotkey();
  if (captureView_) captureView_->hideCaptureOverlay();
}

void ScreensaverControl::displayChangeNoticed() {
  if (flags_.screensaverActive) coverUncoveredMonitors();
}

void ScreensaverControl::coverUncoveredMonitors() {
  for (const Rect& monitor :
       uncoveredMonitors(steps_.displays.monitors(), steps_.displays.shownWindowRects())) {
    steps_.displays.coverMonitor(monitor);
  }
}

void ScreensaverControl::displaysSettled() {
  const bool up = flags_.screensaverActive;
  // Every view goes first: the windows they live in are made anew.
  if (up) steps_.clock.endWebViews();
  // Behind an open prompt the new backdrops are disabled like the old ones,
  // or a click on another monitor would reach their views.
  steps_.displays.rebuildDisplays(up, !passwordPromptOpen_);
  if (!flags_.screensaverActive) return;
  steps_.clock.setClockTopmost();
  steps_.clock.setClockSeen(clockSeen(presence_));
  steps_.clock.createWebViews();
}

std::vector<Rect> uncoveredMonitors(const std::vector<Rect>& monitors,
                                    const std::vector<Rect>& windows) {
  const auto contains = [](const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
  };
  std::vector<Rect> uncovered;
  for (const Rect& monitor : monitors) {
    bool covered = false;
    for (const Rect& window : windows) covered = covered || contains(window, monitor);
    if (!covered) uncovered.push_back(monitor);
  }
  return uncovered;
}

int ScreensaverControl::randomHotkeyId() {
  return std::uniform_int_distribution<int>(1, 9999)(random_);
}

}  // namespace tessaly
