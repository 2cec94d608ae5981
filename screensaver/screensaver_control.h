// Entering and leaving the screensaver, the load check, the hotkey toggle and
// capture, and what the timer and the hooks trigger. The order of the steps is
// the behaviour, so each step is one call on one of the step interfaces below
// and the platform side only carries it out.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/rect.h"

#include "config/settings.h"
#include "config/settings_store.h"
#include "screensaver/activity_monitor.h"
#include "screensaver/full_screen.h"
#include "screensaver/hold_back.h"
#include "screensaver/hotkey_capture_view.h"
#include "screensaver/screensaver_flags.h"

namespace tessaly {

enum class EntryPath { kIdle, kTrayDoubleClick, kTrayMenu, kHotkey };
// kUnlock and kReconnect: the session came back to a clock without a password;
// it leaves as on motion, and the log says why.
enum class LeavePath { kMotion, kPassword, kHotkey, kUnlock, kReconnect };

// The screensaver hotkey registered at start-up; a capture picks a new id.
inline constexpr int kStartupHotkeyId = 11211;

// The steps the control takes, by concern. None has a default: whoever
// carries them out (the program, a test's fake) does each one explicitly.

// ClockWindow, the backdrops, the web views and the loading screen.
class ClockSteps {
 public:
  virtual ~ClockSteps() = default;
  virtual void showClockWindow(bool show) = 0;
  // Every backdrop, in their order.
  virtual void showBackdropWindows(bool show) = 0;
  // Into the topmost band without activation; never cleared.
  virtual void setClockTopmost() = 0;
  virtual void setBackdropsTopmost() = 0;
  // To the top of the topmost band, activating it.
  virtual void raiseClockWindow() = 0;
  virtual bool clockWindowIsForeground() = 0;
  // A minimised clock shows the desktop: the tick puts it back.
  virtual bool clockWindowMinimised() = 0;
  virtual void restoreClockWindow() = 0;
  virtual void setCursorVisible(bool visible) = 0;
  virtual void createWebViews() = 0;
  // Also sets pageLoaded.
  virtual void endWebViews() = 0;
  // The clock that is up is seen again, or no longer (display off, session
  // locked): nothing unseen is drawn, and on coming back it shows the time.
  virtual void setClockSeen(bool seen) = 0;
  // Calls loadCheckDue() from the message loop, `milliseconds` from now; a
  // check still pending is replaced. The caller returns at once.
  virtual void startLoadCheck(unsigned milliseconds) = 0;
  // 按钮1 and 透明标签2 of the loading screen.
  virtual void showCloseButton(bool show) = 0;
  virtual void showHint(bool show) = 0;
};

// The gate: the password prompt, the hooks, the front, the menus and the
// settings window.
class GateSteps {
 public:
  virtual ~GateSteps() = default;
  virtual bool settingsWindowVisible() = 0;
  // At a gated entry: the settings window closes, and its message boxes with
  // it; left open, one of them would take the keys meant for the prompt.
  virtual void closeSettingsWindow() = 0;
  // Modal: returns when the prompt has closed.
  virtual void openPasswordPrompt() = 0;
  // While the password prompt is open: the clock windows back into the
  // topmost band and the prompt above them with the keyboard focus, when
  // another window has taken the foreground.
  virtual void keepPromptInFront() = 0;
  // The gate (keysLocked()) as it is now, for the keyboard hook, which runs
  // on a thread of its own; told whenever it may have changed.
  virtual void setGateClosed(bool closed) = 0;
  // While the gate is closed and the clock is seen, at every tick and at a
  // gated entry: no other window stays over the clock, and no window of a
  // program whose keys the hooks never see stays in front, or Windows is
  // locked.
  virtual void holdFront() = 0;
  // The session was unlocked: Windows has checked who is there. A gate that
  // kept every key and click back because Windows refused to lock passes the
  // prompt's keys again.
  virtual void unsealGate() = 0;
  // Closes the tray menu if one is open; it would otherwise still act
  // behind the gate.
  virtual void closeMenus() = 0;
};

// The monitors, the covers over new ones and the rebuild after a change.
class DisplaySteps {
 public:
  virtual ~DisplaySteps() = default;
  // The monitors as the system has them now, and the screen rectangles of our
  // windows that are shown (ClockWindow, backdrops, covers).
  virtual std::vector<Rect> monitors() = 0;
  virtual std::vector<Rect> shownWindowRects() = 0;
  // A plain black topmost window over `monitor`, without a view, until the
  // next rebuild or leave.
  virtual void coverMonitor(const Rect& monitor) = 0;
  virtual void dropMonitorCovers() = 0;
  // The monitors settled after a change: ClockWindow laid out anew, every
  // backdrop (and cover) replaced by one on each further monitor, shown
  // topmost when `shown`, enabled only when `enabled`.
  virtual void rebuildDisplays(bool shown, bool enabled) = 0;
};

// The screensaver hotkey and its capture.
class HotkeySteps {
 public:
  virtual ~HotkeySteps() = default;
  virtual void unregisterAllHotkeys() = 0;
  // False when the system refuses it (another program holds the key).
  virtual bool registerToggleHotkey(int virtualKey, int id) = 0;
  // Calls completeCapture(virtualKey) from the message loop, `milliseconds`
  // from now; the caller returns at once.
  virtual void completeCaptureLater(int virtualKey, unsigned milliseconds) = 0;
};

// The system around the clock: the timer, the cursor, what holds an idle
// entry back (full screen, power) and the log.
class SystemSteps : public CursorSource {
 public:
  // The timer 鼠标监控: 0 stops it, the period it has already keeps its phase.
  virtual void setTimerPeriod(unsigned milliseconds) = 0;
  // The shell's notification state and the foreground window, asked only
  // while idle with 全屏免打扰 on.
  virtual FullScreenScene fullScreenScene() = 0;
  // The power supply, asked only while idle with 电池时不启动 on.
  virtual PowerStatus powerStatus() = 0;
  // One line of tessaly.log.
  virtual void writeLog(std::string_view line) = 0;
};

// Who carries out each kind of step; often one object that does them all.
struct ScreensaverSteps {
  ClockSteps& clock;
  GateSteps& gate;
  DisplaySteps& displays;
  HotkeySteps& hotkey;
  SystemSteps& system;
};

// The monitors that no rectangle of `windows` contains whole.
std::vector<Rect> uncoveredMonitors(const std::vector<Rect>& monitors,
                                    const std::vector<Rect>& windows);

class ScreensaverControl {
 public:
  ScreensaverControl(AppSettings& settings, ScreensaverFlags& flags, SettingsStore& store,
                     ScreensaverSteps steps);

  // Every handler below may run nested inside another one's wait (the views'
  // creation pumps messages), so each re-reads the shared flags after waiting.

  // Entry by one of the four paths, after the path's guard: the idle path has
  // none (the tick decided); the tray double-click does nothing while settings
  // are open or the clock is already up; the tray menu does nothing while
  // settings are open; the hotkey path goes through toggle().
  void requestEntry(EntryPath path);
  void enter(EntryPath path);
  void leave(LeavePath path);
  // While the clock is down: hides the close button and the hint.
  void loadCheck();
  // Three seconds after an entry: a clock view still not ready offers the
  // close button, the hint and the cursor.
  void loadCheckDue();

  // The screensaver hotkey's callback.
  void toggle();
  // A wrong password: the clock stays and motion has to score anew.
  void passwordRefused();
  // Whether 是否密码 is on, as the file says now.
  bool passwordRequired();
  // The prompt, as enough motion opens it; for the loading screen's 关闭.
  void askPasswordNow() { askPassword(); }

  // The timer 鼠标监控.
  void tick();
  // The hooks: a button, wheel or key event, and a plain key event.
  void pointerActivity();
  void plainKey(int virtualKey);

  // WM_WTSSESSION_CHANGE and the console display state. Nothing here enters
  // the clock; a session that comes back with the clock up sees it leave
  // without the password prompt, or, behind a password, stays and asks for
  // it at once; the idle time counts from 0.
  void sessionChanged(SessionEvent event);
  void displayStateChanged(bool on);
  const Presence& presence() const { return presence_; }

  // A display message arrived: while the clock is up, a monitor that none of
  // our windows covers gets a plain black one at once.
  void displayChangeNoticed();
  // The display messages have stopped for a moment: the windows are made
  // anew for the monitors there are now.
  void displaysSettled();

  // The toggle hotkey at start-up, under `id`.
  void registerHotkeyAtStart(int id);
  // config.ini was read again (Tessaly.scr /c or an editor changed it): the
  // toggle hotkey is registered anew (a new key, or one that is free now) and
  // the gate follows the password switch read.
  void settingsReloaded();
  // The settings window's hotkey button; the next plain key completes the
  // capture 110 ms later, after its own events have passed. Esc cancels the
  // capture; a key another program holds is refused: the hotkey before the
  // capture stays, in the file and registered.
  void beginCapture();
  void completeCapture(int virtualKey);
  // The clock coming up ends a capture: its next key would be typed at the
  // clock or into the prompt. The view learns at once whether the hotkey is
  // in force.
  void setCaptureView(HotkeyCaptureView* view) {
    captureView_ = view;
    if (captureView_) captureView_->showHotkeyTaken(hotkeyTaken_);
  }
  bool hotkeyTaken() const { return hotkeyTaken_; }

  // The cursor position read when ClockWindow is created.
  void setReferenceCursor(CursorPoint point) { monitor_.setReference(point); }
  const ActivityMonitor& monitor() const { return monitor_; }
  bool passwordPromptOpen() const { return passwordPromptOpen_; }
  // The clock is a gate: up with a password, or its prompt open. The keyboard
  // hook then keeps the desktop's own keys from the programs behind it.
  bool keysLocked() const {
    return (flags_.screensaverActive && settings_.passwordEnabled) || passwordPromptOpen_;
  }

 private:
  void askPassword();
  void publishGate() { steps_.gate.setGateClosed(keysLocked()); }
  // 是否密码 as the file says now: `Tessaly.scr /c` or an editor may have
  // changed it. An absent key leaves the switch as it is.
  void rereadPasswordSwitch();
  // A capture whose settings window has closed takes no key: the hotkey it
  // unregistered comes back.
  void endOrphanedCapture();
  bool idleHeldBack();
  void clockSeenChanged(bool seen);
  // An armed capture ends without a key; the hotkey it took away comes back.
  void endCapture();
  // The toggle hotkey, unless the prompt (which gets it back on closing) or a
  // capture holds it.
  void restoreHotkey();
  // Registers `virtualKey` as the toggle hotkey; logs and shows a change
  // between registered and held by another program.
  bool registerHotkey(int virtualKey, int id);
  void coverUncoveredMonitors();
  int randomHotkeyId();

  AppSettings& settings_;
  ScreensaverFlags& flags_;
  SettingsStore& store_;
  ScreensaverSteps steps_;
  ActivityMonitor monitor_;
  HotkeyCaptureView* captureView_ = nullptr;
  // The last registration of the toggle hotkey failed: another program holds
  // the key, and the hotkey does nothing.
  bool hotkeyTaken_ = false;
  int registeredVk_ = 0;  // the toggle hotkey last registered; 0: none
  bool hotkeyTried_ = false;
  bool passwordPromptOpen_ = false;
  // The load check of the current entry has shown the close button.
  bool closeOffered_ = false;
  std::string heldBackFor_;  // the hold-back reason last logged, empty for none
  Presence presence_;
  std::minstd_rand random_{std::random_device{}()};
};

}  // namespace tessaly
