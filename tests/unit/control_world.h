// A day around the real ScreensaverControl: fakes at its edges keep what the
// windows, views, hotkey, prompt, tray menu, monitors and session would be,
// events drive it, and after every event (nested ones too: the prompt, the
// menu and a slow view creation run their own loops) the rules that must
// always hold are checked. Shared by the native sequence test and the fuzz
// target; the event source is a seeded generator or the fuzzer's bytes.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "screensaver/screensaver_control.h"
#include "tests/unit/fake_settings_file.h"
#include <utility>

namespace tessaly::testing {

enum class WorldEvent {
  kIdleTick,
  kMotion,
  kKey,
  kHotkey,
  kTrayDoubleClick,
  kTrayMenu,  // opens the menu; the choices below act only inside it
  kChooseEnter,
  kChooseSettings,
  kChooseExit,
  kRightPassword,  // these two only inside the prompt
  kWrongPassword,
  kCloseSettings,
  kArmCapture,
  kCaptureDue,
  kLoadCheckDue,
  kLock,
  kUnlock,
  kDisplayOff,
  kDisplayOn,
  kMonitorAdded,
  kMonitorRemoved,
  kPrimaryMoved,
  kDisplaysSettle,
  kRuntimeSlow,  // the next view creations pump a few events
  kPasswordSwitch,
  kMinimise,
  kCount
};

inline const char* eventName(WorldEvent event) {
  static const char* const names[] = {"idle tick",
                                      "motion",
                                      "key",
                                      "hotkey",
                                      "tray double-click",
                                      "tray menu",
                                      "choose enter",
                                      "choose 设置",
                                      "choose 退出",
                                      "right password",
                                      "wrong password",
                                      "close settings",
                                      "arm capture",
                                      "capture due",
                                      "load check due",
                                      "lock",
                                      "unlock",
                                      "display off",
                                      "display on",
                                      "monitor added",
                                      "monitor removed",
                                      "primary moved",
                                      "settle",
                                      "runtime slow",
                                      "password switch",
                                      "minimise"};
  static_assert(sizeof(names) / sizeof(names[0]) == static_cast<int>(WorldEvent::kCount));
  return names[static_cast<int>(event)];
}

class ControlWorld final : private ClockSteps,
                           private GateSteps,
                           private DisplaySteps,
                           private HotkeySteps,
                           private SystemSteps,
                           private HotkeyCaptureView {
 public:
  // `next` hands the next event, or nothing once the sequence is over.
  ControlWorld(bool password, std::function<std::optional<WorldEvent>()> next);

  // Runs events until the source is empty or a rule broke.
  void run();
  // The first broken rule with the events that led to it; empty while all hold.
  const std::string& failure() const { return failure_; }

 private:
  void apply(WorldEvent event);
  // A modal loop (prompt, menu): events until one of `closing` comes, the
  // loop is ended from outside, or the source runs dry. Returns the closing
  // event, if any.
  std::optional<WorldEvent> nestedLoop(const std::vector<WorldEvent>& closing,
                                       const bool& endedFromOutside);
  void check(bool holds, const char* rule);
  void checkAll();
  bool gateClosedNow() const;
  bool worldSeen() const { return !locked_ && !displayOff_; }
  void displaysChanged(std::vector<Rect> monitors);
  bool contains(const Rect& outer, const Rect& inner) const;

  // The steps
  CursorPoint cursorPosition() override { return cursor_; }
  void setTimerPeriod(unsigned milliseconds) override { timer_ = milliseconds; }
  void showClockWindow(bool show) override { clockShown_ = show; }
  void showBackdropWindows(bool show) override { backdropsShown_ = show; }
  void setClockTopmost() override {}
  void setBackdropsTopmost() override {}
  void raiseClockWindow() override {}
  bool clockWindowIsForeground() override { return true; }
  void setCursorVisible(bool) override {}
  void createWebViews() override;
  void endWebViews() override;
  void startLoadCheck(unsigned) override { loadCheckPending_ = true; }
  void showCloseButton(bool) override {}
  void showHint(bool) override {}
  bool settingsWindowVisible() override { return settingsVisible_; }
  void openPasswordPrompt() override;
  void unregisterAllHotkeys() override { hotkeyRegistered_ = false; }
  bool registerToggleHotkey(int, int) override { return hotkeyRegistered_ = true; }
  FullScreenScene fullScreenScene() override { return {}; }
  void setClockSeen(bool seen) override { hostSeen_ = seen; }
  void completeCaptureLater(int virtualKey, unsigned) override { pendingCapture_ = virtualKey; }
  void keepPromptInFront() override {}
  void closeMenus() override { menuEnded_ = true; }
  bool clockWindowMinimised() override { return clockMinimised_; }
  void restoreClockWindow() override { clockMinimised_ = false; }
  std::vector<Rect> monitors() override { return monitors_; }
  std::vector<Rect> shownWindowRects() override;
  void coverMonitor(const Rect& monitor) override { covers_.push_back(monitor); }
  void dropMonitorCovers() override { covers_.clear(); }
  void rebuildDisplays(bool shown, bool enabled) override;
  // The gate's hooks and front, a settings window's closing, the power and
  // the log leave nothing the rules look at.
  void setGateClosed(bool) override {}
  void holdFront() override {}
  void closeSettingsWindow() override {}
  void unsealGate() override {}
  PowerStatus powerStatus() override { return {}; }
  void writeLog(std::string_view) override {}
  // HotkeyCaptureView
  void showCaptureOverlay() override {}
  void hideCaptureOverlay() override {}
  void showHotkeyName(const std::string&) override {}
  void showHotkeyTaken(bool) override {}
  void tellCaptureRefused(const std::string&) override {}

  std::function<std::optional<WorldEvent>()> next_;
  std::vector<std::string> trail_;
  std::string failure_;
  int depth_ = 0;

  AppSettings settings_;
  ScreensaverFlags flags_;
  FakeSettingsFile file_;
  FakeVault vault_;
  SettingsStore store_{file_, vault_};
  ScreensaverControl control_{settings_, flags_, store_,
                              ScreensaverSteps{*this, *this, *this, *this, *this}};

  CursorPoint cursor_{500, 300};
  unsigned timer_ = 100;
  bool locked_ = false;
  bool displayOff_ = false;
  std::vector<Rect> monitors_{{0, 0, 1920, 1080}};
  bool settlePending_ = false;
  Rect clockRect_{0, 0, 1920, 1080};
  bool clockShown_ = true;
  bool clockMinimised_ = false;
  std::vector<Rect> backdrops_{{0, 0, 1920, 1080}};
  bool backdropsShown_ = true;
  bool backdropsEnabled_ = true;
  std::vector<Rect> covers_;
  bool viewsLive_ = true;
  bool hostSeen_ = true;
  unsigned viewGeneration_ = 0;
  int slowCreations_ = 0;
  bool loadCheckPending_ = false;
  bool hotkeyRegistered_ = true;
  std::optional<int> pendingCapture_;
  bool settingsVisible_ = false;
  bool promptOpen_ = false;
  int promptsOpened_ = 0;
  bool menuOpen_ = false;
  bool menuEnded_ = false;
  int rightPasswords_ = 0;
};

// At the start the clock is up, as the process starts, on one monitor with
// its backdrop behind it.
inline ControlWorld::ControlWorld(bool password, std::function<std::optional<WorldEvent>()> next)
    : next_(std::move(next)) {
  file_.write(std::string(keys::kPasswordEnabled), std::string(formatFlag(password)));
  settings_.passwordEnabled = password;
  settings_.customThresholdEnabled = true;
  settings_.customThreshold = 2;
  flags_.screensaverActive = true;
  flags_.pageLoaded = true;
  control_.setReferenceCursor(cursor_);
  control_.setCaptureView(this);
}

inline void ControlWorld::run() {
  checkAll();
  while (failure_.empty()) {
    const std::optional<WorldEvent> event = next_();
    if (!event) return;
    apply(*event);
  }
}

inline std::optional<WorldEvent> ControlWorld::nestedLoop(const std::vector<WorldEvent>& closing,
                                                          const bool& endedFromOutside) {
  ++depth_;
  std::optional<WorldEvent> closedBy;
  while (failure_.empty() && !endedFromOutside) {
    const std::optional<WorldEvent> event = next_();
    if (!event) break;
    if (std::find(closing.begin(), closing.end(), *event) != closing.end()) {
      closedBy = event;
      break;
    }
    // Three loops deep is deep enough; further loops would only recurse.
    if (depth_ > 3 && (*event == WorldEvent::kTrayMenu || *event == WorldEvent::kRuntimeSlow)) {
      continue;
    }
    apply(*event);
  }
  --depth_;
  return closedBy;
}

inline void ControlWorld::apply(WorldEvent event) {
  trail_.push_back(std::string(depth_, '>') + eventName(event));
  const bool upBehindPassword = flags_.screensaverActive && control_.passwordRequired();
  const int rightBefore = rightPasswords_;
  const int promptsBefore = promptsOpened_;
  const bool promptWasOpen = promptOpen_;
  const bool awayBefore = locked_;
  const auto tickIfRunning = [this] {
    if (timer_ != 0) control_.tick();
  };
  switch (event) {
    case WorldEvent::kIdleTick:
      // Ten of them: at 100 ms a second of idleness, at 1000 ms ten seconds.
      for (int i = 0; i < 10 && failure_.empty(); ++i) tickIfRunning();
      break;
    case WorldEvent::kMotion:
      cursor_.x = cursor_.x > 1500 ? 100 : cursor_.x + 60;
      tickIfRunning();
      break;
    case WorldEvent::kKey:
      control_.plainKey('K');
      break;
    case WorldEvent::kHotkey:
      if (hotkeyRegistered_) control_.toggle();
      break;
    case WorldEvent::kTrayDoubleClick:
      // The icon ignores everything while the clock is up behind a password.
      if (!gateClosedNow()) control_.requestEntry(EntryPath::kTrayDoubleClick);
      break;
    case WorldEvent::kTrayMenu: {
      if (gateClosedNow() || menuOpen_) break;
      menuOpen_ = true;
      menuEnded_ = false;
      const std::optional<WorldEvent> chosen = nestedLoop(
          {WorldEvent::kChooseEnter, WorldEvent::kChooseSettings, WorldEvent::kChooseExit},
          menuEnded_);
      menuOpen_ = false;
      // A choice that comes back from a menu the gate ended does nothing.
      if (!chosen || menuEnded_ || gateClosedNow()) break;
      trail_.push_back(std::string(depth_, '>') + eventName(*chosen));
      if (*chosen == WorldEvent::kChooseEnter) control_.requestEntry(EntryPath::kTrayMenu);
      if (*chosen == WorldEvent::kChooseSettings) settingsVisible_ = true;
      check(*chosen != WorldEvent::kChooseExit || !gateClosedNow(), "退出 only with the gate open");
      break;
    }
    case WorldEvent::kChooseEnter:
    case WorldEvent::kChooseSettings:
    case WorldEvent::kChooseExit:
    case WorldEvent::kRightPassword:
    case WorldEvent::kWrongPassword:
      break;  // only inside their loops
    case WorldEvent::kCloseSettings:
      settingsVisible_ = false;
      break;
    case WorldEvent::kArmCapture:
      // The settings window is reachable only while nothing of the clock is up.
      if (settingsVisible_ && !flags_.screensaverActive) control_.beginCapture();
      break;
    case WorldEvent::kCaptureDue:
      if (pendingCapture_) control_.completeCapture(*std::exchange(pendingCapture_, std::nullopt));
      break;
    case WorldEvent::kLoadCheckDue:
      if (std::exchange(loadCheckPending_, false)) control_.loadCheckDue();
      break;
    case WorldEvent::kLock:
      if (locked_) break;
      locked_ = true;
      control_.sessionChanged(SessionEvent::kLock);
      break;
    case WorldEvent::kUnlock:
      if (!locked_) break;
      locked_ = false;
      control_.sessionChanged(SessionEvent::kUnlock);
      break;
    case WorldEvent::kDisplayOff:
    case WorldEvent::kDisplayOn:
      displayOff_ = event == WorldEvent::kDisplayOff;
      control_.displayStateChanged(!displayOff_);
      break;
    case WorldEvent::kMonitorAdded:
      if (monitors_.size() < 3) {
        std::vector<Rect> now = monitors_;
        const Rect& last = now.back();
        now.push_back({last.left + last.width, 0, 1280, 1024});
        displaysChanged(now);
      }
      break;
    case WorldEvent::kMonitorRemoved:
      if (monitors_.size() > 1) displaysChanged({monitors_.begin(), monitors_.end() - 1});
      break;
    case WorldEvent::kPrimaryMoved:
      if (monitors_.size() > 1) {
        // The next monitor becomes the primary, at the origin; the others
        // follow it to the right.
        std::vector<Rect> now;
        int left = 0;
        for (std::size_t i = 0; i < monitors_.size(); ++i) {
          const Rect& m = monitors_[(i + 1) % monitors_.size()];
          now.push_back({left, 0, m.width, m.height});
          left += m.width;
        }
        displaysChanged(now);
      }
      break;
    case WorldEvent::kDisplaysSettle:
      if (std::exchange(settlePending_, false)) control_.displaysSettled();
      break;
    case WorldEvent::kRuntimeSlow:
      slowCreations_ = 2;
      break;
    case WorldEvent::kPasswordSwitch:
      // Changed in the settings window, or in the file, while the clock is down.
      if (!flags_.screensaverActive) {
        file_.write(std::string(keys::kPasswordEnabled),
                    std::string(formatFlag(
                        !parseFlag(file_.read(keys::kPasswordEnabled, formatFlag(false))))));
      }
      break;
    case WorldEvent::kMinimise:
      // Win+M, a gesture, another program's ShowWindow; the timer's next tick
      // comes within its period.
      if (!clockShown_) break;
      clockMinimised_ = true;
      tickIfRunning();
      break;
    case WorldEvent::kCount:
      break;
  }
  if (!failure_.empty()) return;
  check(!upBehindPassword || flags_.screensaverActive || rightPasswords_ > rightBefore,
        "behind a password only the right password takes the clock down");
  if (event == WorldEvent::kUnlock && awayBefore && upBehindPassword) {
    check(promptWasOpen || promptsOpened_ > promptsBefore,
          "an unlock behind a password opens the prompt at once");
  }
  checkAll();
}

inline void ControlWorld::displaysChanged(std::vector<Rect> monitors) {
  monitors_ = std::move(monitors);
  settlePending_ = true;
  control_.displayChangeNoticed();
}

inline void ControlWorld::createWebViews() {
  const unsigned generation = ++viewGeneration_;
  flags_.pageLoaded = false;
  if (slowCreations_ > 0) {
    --slowCreations_;
    // The creation pumps messages while it waits for the runtime.
    for (int i = 0; i < 2 && failure_.empty() && depth_ <= 3; ++i) {
      ++depth_;
      const std::optional<WorldEvent> event = next_();
      if (event && *event != WorldEvent::kRightPassword && *event != WorldEvent::kWrongPassword) {
        apply(*event);
      }
      --depth_;
    }
  }
  // Views made for an entry that was left meanwhile are closed at once.
  if (generation != viewGeneration_) return;
  viewsLive_ = true;
  flags_.pageLoaded = true;
}

inline void ControlWorld::endWebViews() {
  ++viewGeneration_;
  viewsLive_ = false;
  flags_.pageLoaded = true;
}

inline void ControlWorld::openPasswordPrompt() {
  check(!promptOpen_, "at most one prompt");
  promptOpen_ = true;
  ++promptsOpened_;
  // The prompt disables the backdrops while it is open, as the program does.
  backdropsEnabled_ = false;
  checkAll();
  const bool never = false;
  const std::optional<WorldEvent> answer =
      nestedLoop({WorldEvent::kRightPassword, WorldEvent::kWrongPassword}, never);
  if (answer) trail_.push_back(std::string(depth_, '>') + eventName(*answer));
  if (answer == WorldEvent::kRightPassword) {
    ++rightPasswords_;
    control_.leave(LeavePath::kPassword);
  } else {
    control_.passwordRefused();
  }
  backdropsEnabled_ = true;
  promptOpen_ = false;
}

inline std::vector<Rect> ControlWorld::shownWindowRects() {
  std::vector<Rect> rects;
  if (clockShown_ && !clockMinimised_) rects.push_back(clockRect_);
  if (backdropsShown_) rects.insert(rects.end(), backdrops_.begin(), backdrops_.end());
  rects.insert(rects.end(), covers_.begin(), covers_.end());
  return rects;
}

inline void ControlWorld::rebuildDisplays(bool shown, bool enabled) {
  check(!viewsLive_, "views end before their windows are made anew");
  covers_.clear();
  clockRect_ = monitors_.front();
  backdrops_.assign(monitors_.begin() + 1, monitors_.end());
  if (backdrops_.empty()) backdrops_.push_back(monitors_.front());
  backdropsShown_ = shown;
  backdropsEnabled_ = enabled;
}

inline bool ControlWorld::gateClosedNow() const {
  return control_.keysLocked();
}

inline bool ControlWorld::contains(const Rect& outer, const Rect& inner) const {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

inline void ControlWorld::check(bool holds, const char* rule) {
  if (holds || !failure_.empty()) return;
  failure_ = std::string("broken: ") + rule + "\n  after:";
  const std::size_t from = trail_.size() > 40 ? trail_.size() - 40 : 0;
  for (std::size_t i = from; i < trail_.size(); ++i) failure_ += "\n    " + trail_[i];
  const auto rects = [](const std::vector<Rect>& list) {
    std::string out;
    for (const Rect& r : list) {
      out += " (" + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
             std::to_string(r.width) + "x" + std::to_string(r.height) + ")";
    }
    return out;
  };
  failure_ += "\n  monitors:" + rects(monitors_) + "\n  shown:" + rects(shownWindowRects()) +
              "\n  clock up " + std::to_string(flags_.screensaverActive) + ", prompt " +
              std::to_string(promptOpen_) + ", locked " + std::to_string(locked_) +
              ", display off " + std::to_string(displayOff_);
}

inline void ControlWorld::checkAll() {
  const bool up = flags_.screensaverActive;
  const bool password = parseFlag(file_.read(keys::kPasswordEnabled, formatFlag(false)));
  check(!viewsLive_ || up, "no live view after a leave");
  check(!(viewsLive_ && hostSeen_) || worldSeen(),
        "a view renders only while the clock is up and seen");
  check(!(viewsLive_ && up && worldSeen()) || hostSeen_, "the clock up and seen renders");
  check(!up || !password || control_.keysLocked(), "a clock behind a password closes the gate");
  // A captured key's completion, still pending, registers it either way.
  const bool hotkeyHeld = promptOpen_ || flags_.hotkeyCaptureArmed;
  check(!hotkeyRegistered_ || !hotkeyHeld, "no hotkey while the prompt or a capture holds it");
  check(hotkeyRegistered_ || hotkeyHeld || pendingCapture_.has_value(),
        "the hotkey is registered while nothing holds it");
  check(!flags_.hotkeyCaptureArmed || !up, "a capture ends when the clock comes up");
  check(!menuOpen_ || menuEnded_ || !control_.keysLocked(), "no tray menu behind the gate");
  check(!promptOpen_ || !backdropsEnabled_, "the backdrops are disabled behind the prompt");
  if (up) {
    const std::vector<Rect> shown = shownWindowRects();
    for (const Rect& monitor : monitors_) {
      bool covered = false;
      for (const Rect& window : shown) covered = covered || contains(window, monitor);
      check(covered, "every monitor is covered while the clock is up");
    }
  }
  if (!settlePending_) {
    std::vector<Rect> ours = backdrops_;
    ours.push_back(clockRect_);
    ours.insert(ours.end(), covers_.begin(), covers_.end());
    for (const Rect& window : ours) {
      bool onOne = false;
      for (const Rect& monitor : monitors_) onOne = onOne || contains(monitor, window);
      check(onOne, "no window of ours on a monitor that is gone");
    }
  }
}

}  // namespace tessaly::testing
