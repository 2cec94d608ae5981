// The low-level hooks: which records reach the listener, what the gate keeps
// from a hook installed before ours, and the hooks' own thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gate/front_watch_win.h"
#include "gate/hooks_win.h"
#include "base/one_shot_timer_win.h"
#include "base/pump_win.h"
#include "screensaver/screensaver_control.h"
#include "test_window.h"

namespace tessaly {
namespace {

class RecordingListener final : public InputHooks::Listener {
 public:
  std::vector<std::string> seen;
  void pointerActivity() override { seen.push_back("pointer"); }
  void plainKey(int vk) override { seen.push_back("key " + std::to_string(vk)); }
};

LRESULT key(int code, WPARAM message, DWORD vk) {
  KBDLLHOOKSTRUCT record{};
  record.vkCode = vk;
  return InputHooks::keyboardProc(code, message, reinterpret_cast<LPARAM>(&record));
}

LRESULT mouse(int code, WPARAM message) {
  MSLLHOOKSTRUCT record{};
  return InputHooks::mouseProc(code, message, reinterpret_cast<LPARAM>(&record));
}

TEST(InputHooks, PassOnOnlyPlainKeysAndMouseEventsOtherThanMovement) {
  RecordingListener listener;
  InputHooks hooks(listener);
  hooks.install();

  key(HC_ACTION, WM_KEYDOWN, 'A');
  key(HC_ACTION, WM_KEYUP, 'A');
  key(HC_ACTION, WM_SYSKEYDOWN, 'X');  // Alt held
  key(HC_ACTION, WM_SYSKEYUP, VK_F10);
  key(-1, WM_KEYDOWN, 'B');
  mouse(HC_ACTION, WM_MOUSEMOVE);
  mouse(HC_ACTION, WM_LBUTTONDOWN);
  mouse(HC_ACTION, WM_MOUSEWHEEL);
  mouse(HC_ACTION, WM_XBUTTONUP);
  mouse(-1, WM_RBUTTONDOWN);
  EXPECT_TRUE(listener.seen.empty()) << "the events come by message, not inside the hook";
  waitPumpingMessages(50);
  EXPECT_EQ(listener.seen,
            (std::vector<std::string>{"key 65", "key 65", "pointer", "pointer", "pointer"}));

  // Once removed, nothing reaches the listener.
  hooks.remove();
  listener.seen.clear();
  key(HC_ACTION, WM_KEYDOWN, 'A');
  mouse(HC_ACTION, WM_LBUTTONDOWN);
  waitPumpingMessages(50);
  EXPECT_TRUE(listener.seen.empty());
}

// A listener whose window is in front, or not.
class LockableListener final : public InputHooks::Listener {
 public:
  std::atomic<bool> ours{true};
  std::vector<std::string> seen;
  void pointerActivity() override { seen.push_back("activity"); }
  void plainKey(int vk) override { seen.push_back("key " + std::to_string(vk)); }
  bool foregroundIsOurs() const override { return ours.load(); }
};

LRESULT keyWithFlags(WPARAM message, DWORD vk, DWORD flags) {
  KBDLLHOOKSTRUCT record{};
  record.vkCode = vk;
  record.flags = flags;
  return InputHooks::keyboardProc(HC_ACTION, message, reinterpret_cast<LPARAM>(&record));
}

// A swallowed key returns non-zero without the next hook's call; everything
// still counts as activity.
TEST(InputHooks, ALockedClockSwallowsTheDesktopsKeysAndStillCountsThem) {
  LockableListener listener;
  InputHooks hooks(listener);
  hooks.install();
  const struct {
    const char* what;
    bool locked;
    WPARAM message;
    DWORD vk;
    DWORD flags;
    bool swallowed;
    const char* seen;
  } cases[] = {
      {"Windows key down", true, WM_KEYDOWN, VK_LWIN, 0, true, "key 91"},
      {"R with Windows held", true, WM_KEYDOWN, 'R', 0, true, "key 82"},
      {"R up", true, WM_KEYUP, 'R', 0, true, "key 82"},
      {"Windows key up", true, WM_KEYUP, VK_LWIN, 0, true, "key 91"},
      {"Alt+Tab", true, WM_SYSKEYDOWN, VK_TAB, LLKHF_ALTDOWN, true, "activity"},
      {"a letter of the password", true, WM_KEYDOWN, 'S', 0, false, "key 83"},
      {"This PC", true, WM_KEYDOWN, VK_LAUNCH_APP1, 0, true, "key 182"},
      {"PrtScn", true, WM_KEYDOWN, VK_SNAPSHOT, 0, true, "key 44"},
      {"Windows key, clock down", false, WM_KEYDOWN, VK_RWIN, 0, false, "key 92"},
      {"Alt+Tab, clock down", false, WM_SYSKEYDOWN, VK_TAB, LLKHF_ALTDOWN, false, nullptr},
  };
  for (const auto& c : cases) {
    hooks.setGateClosed(c.locked);
    listener.seen.clear();
    EXPECT_EQ(keyWithFlags(c.message, c.vk, c.flags) != 0, c.swallowed) << c.what;
    waitPumpingMessages(30);
    EXPECT_EQ(listener.seen, c.seen ? std::vector<std::string>{c.seen} : std::vector<std::string>{})
        << c.what;
  }
  // Right Windows key released after the clock went down: its down passed.
  EXPECT_EQ(keyWithFlags(WM_KEYUP, VK_RWIN, 0), 0);
  // Another program in front: not even a letter passes a closed gate.
  hooks.setGateClosed(true);
  listener.ours = false;
  EXPECT_NE(keyWithFlags(WM_KEYDOWN, 'S', 0), 0);
  EXPECT_NE(keyWithFlags(WM_KEYUP, 'S', 0), 0);
}

// Pumps messages (the hooks run while the thread retrieves them) until the
// listener has seen something or two seconds have passed.
bool pumpUntilSeen(const RecordingListener& listener, size_t atLeast) {
  const ULONGLONG deadline = GetTickCount64() + 2000;
  while (listener.seen.size() < atLeast && GetTickCount64() < deadline) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return listener.seen.size() >= atLeast;
}

TEST(InputHooks, InjectedKeysReachTheInstalledHook) {
  RecordingListener listener;
  InputHooks hooks(listener);
  hooks.install();
  ASSERT_TRUE(hooks.installed());

  INPUT inputs[2]{};
  for (auto& in : inputs) {
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = VK_F24;
  }
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(2, inputs, sizeof(INPUT)), 2u);
  ASSERT_TRUE(pumpUntilSeen(listener, 2));
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"key 135", "key 135"}));
}

// A keyboard hook of another program installed before ours, on a thread of
// its own: what it records is what got past the gate. It keeps every key from
// going further: on Windows the launch keys would open windows on the
// desktop the tests run on (Wine does nothing with them).
class SpyHook {
 public:
  SpyHook() {
    thread_ = std::thread([this] {
      MSG msg;
      PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
      threadId_ = GetCurrentThreadId();
      UniqueHook hook(SetWindowsHookExW(WH_KEYBOARD_LL, &SpyHook::proc, nullptr, 0));
      ready_ = true;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    });
    while (!ready_) Sleep(5);
  }
  ~SpyHook() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  static std::vector<int> downs() {
    std::lock_guard lock(mutex_);
    return downs_;
  }
  static void clear() {
    std::lock_guard lock(mutex_);
    downs_.clear();
  }

 private:
  static LRESULT CALLBACK proc(int code, WPARAM message, LPARAM record) noexcept {
    if (code == HC_ACTION && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
      std::lock_guard lock(mutex_);
      downs_.push_back(static_cast<int>(reinterpret_cast<KBDLLHOOKSTRUCT*>(record)->vkCode));
    }
    if (code == HC_ACTION) return 1;
    return CallNextHookEx(nullptr, code, message, record);
  }
  static inline std::mutex mutex_;
  static inline std::vector<int> downs_;
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  std::atomic<bool> ready_{false};
};

void sendKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD vk : keys) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    inputs.push_back(in);
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(in);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool waitForSpy(int vk) {
  const ULONGLONG deadline = GetTickCount64() + 3000;
  while (GetTickCount64() < deadline) {
    for (int seen : SpyHook::downs()) {
      if (seen == vk) return true;
    }
    waitPumpingMessages(20);
  }
  return false;
}

// The launch keys and PrtScn never get past a closed gate; with another
// program in front not even the password's letters do; an open gate passes
// everything. Each step ends with a letter (or F24) the spy must see, so
// that what it has not seen by then never came.
TEST(InputHooks, AClosedGateKeepsKeysFromAHookInstalledBeforeIt) {
  SpyHook spy;
  LockableListener listener;
  InputHooks hooks(listener);
  hooks.install();
  ASSERT_TRUE(hooks.installed());
  const struct {
    const char* what;
    bool closed;
    bool ours;
    WORD marker;  // reaches the spy
  } cases[] = {
      {"closed, ours", true, true, 'K'},
      {"open, another program in front", false, false, VK_F24},
      {"open, ours", false, true, VK_F24},
  };
  const int others[] = {VK_LAUNCH_APP1, VK_LAUNCH_MAIL, VK_SNAPSHOT, VK_F5};
  for (const auto& c : cases) {
    SpyHook::clear();
    hooks.setGateClosed(c.closed);
    listener.ours = c.ours;
    sendKeys({VK_LAUNCH_APP1, VK_LAUNCH_MAIL, VK_SNAPSHOT, VK_F5, c.marker});
    ASSERT_TRUE(waitForSpy(c.marker)) << c.what;
    const std::vector<int> seen = SpyHook::downs();
    for (int vk : others) {
      EXPECT_EQ(std::find(seen.begin(), seen.end(), vk) != seen.end(), !c.closed)
          << c.what << ": key " << vk;
    }
  }
  // Another program in front with the gate closed: the letter goes nowhere;
  // opening the gate lets the next one through.
  SpyHook::clear();
  hooks.setGateClosed(true);
  listener.ours = false;
  sendKeys({'S'});
  waitPumpingMessages(200);
  hooks.setGateClosed(false);
  sendKeys({'T'});
  ASSERT_TRUE(waitForSpy('T'));
  EXPECT_EQ(SpyHook::downs(), std::vector<int>{'T'});
}

// The hooks decide on their own thread: a user-interface thread that sleeps
// far past the system's hook time-out neither delays a key nor loses the
// hooks, and the events reach it once it pumps again.
TEST(InputHooks, TheHooksKeepDecidingWhileTheInstallingThreadSleeps) {
  SpyHook spy;
  LockableListener listener;
  InputHooks hooks(listener);
  hooks.install();
  hooks.setGateClosed(true);
  SpyHook::clear();
  std::thread typist([] {
    Sleep(100);
    sendKeys({VK_F5, 'G'});
  });
  Sleep(2500);
  const std::vector<int> seenDuringSleep = SpyHook::downs();
  typist.join();
  EXPECT_EQ(seenDuringSleep, std::vector<int>{'G'}) << "decided while the thread slept";
  // Still installed afterwards.
  SpyHook::clear();
  sendKeys({VK_F6, 'H'});
  ASSERT_TRUE(waitForSpy('H'));
  EXPECT_EQ(SpyHook::downs(), std::vector<int>{'H'});
  waitPumpingMessages(50);
  for (const char* key : {"key 116", "key 71", "key 117", "key 72"}) {
    EXPECT_NE(std::find(listener.seen.begin(), listener.seen.end(), key), listener.seen.end())
        << key << " never reached the listener";
  }
}

// config.ini as a map; the capture writes only its key.
class MemoryFile final : public SettingsFile {
 public:
  std::map<std::string, std::string, std::less<>> values;
  bool exists() override { return true; }
  void createEmpty() override { values.clear(); }
  std::string read(std::string_view key, std::string_view fallback) override {
    const auto found = values.find(key);
    return found == values.end() ? std::string(fallback) : found->second;
  }
  bool write(std::string_view key, std::string_view value) override {
    values[std::string(key)] = value;
    return true;
  }
};

class NoVault final : public PasswordVault {
 public:
  std::optional<std::string> protect(std::string_view) override { return std::nullopt; }
  std::optional<std::string> unprotect(std::string_view) override { return std::nullopt; }
};

// The capture as the program wires it: the hook hands the key to the control,
// which completes the capture through a one-shot timer of the message loop.
class CaptureSteps final : public ClockSteps,
                           public GateSteps,
                           public DisplaySteps,
                           public HotkeySteps,
                           public SystemSteps,
                           public InputHooks::Listener {
 public:
  CaptureSteps() { settings.hotkeyVk = 122; }

  AppSettings settings;
  ScreensaverFlags state;
  MemoryFile file;
  NoVault vault;
  SettingsStore store{file, vault};
  ScreensaverControl control{settings, state, store,
                             ScreensaverSteps{*this, *this, *this, *this, *this}};
  OneShotTimer timer;
  std::vector<int> registered;

  void plainKey(int vk) override { control.plainKey(vk); }
  void pointerActivity() override { control.pointerActivity(); }
  void completeCaptureLater(int vk, unsigned ms) override {
    timer.start(ms, [this, vk] { control.completeCapture(vk); });
  }
  bool registerToggleHotkey(int vk, int) override {
    registered.push_back(vk);
    return true;
  }
  void startLoadCheck(unsigned) override {}

  CursorPoint cursorPosition() override { return {}; }
  void setTimerPeriod(unsigned) override {}
  void showClockWindow(bool) override {}
  void showBackdropWindows(bool) override {}
  void setClockTopmost() override {}
  void setBackdropsTopmost() override {}
  void raiseClockWindow() override {}
  bool clockWindowIsForeground() override { return true; }
  void setCursorVisible(bool) override {}
  void createWebViews() override {}
  void endWebViews() override {}
  void showCloseButton(bool) override {}
  void showHint(bool) override {}
  bool settingsWindowVisible() override { return true; }
  void openPasswordPrompt() override {}
  void unregisterAllHotkeys() override {}
  FullScreenScene fullScreenScene() override { return {}; }
  void setClockSeen(bool) override {}
  void closeMenus() override {}
  void keepPromptInFront() override {}
  void setGateClosed(bool) override {}
  void holdFront() override {}
  void closeSettingsWindow() override {}
  void unsealGate() override {}
  bool clockWindowMinimised() override { return false; }
  void restoreClockWindow() override {}
  std::vector<Rect> monitors() override { return {}; }
  std::vector<Rect> shownWindowRects() override { return {}; }
  void coverMonitor(const Rect&) override {}
  void dropMonitorCovers() override {}
  void rebuildDisplays(bool, bool) override {}
  PowerStatus powerStatus() override { return {}; }
  void writeLog(std::string_view) override {}
};

int postedHandled = 0;
LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) ++postedHandled;
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(InputHooks, AKeyThatCompletesACaptureReturnsFromTheHookWithoutRunningTheLoop) {
  CaptureSteps steps;
  InputHooks hooks(steps);
  hooks.install();
  UniqueWindow window(
      testing::createTestWindow(L"TessalyHookTest", &countingProc, 0, 0, 0, HWND_MESSAGE));
  ASSERT_TRUE(window);
  steps.control.beginCapture();
  ASSERT_TRUE(steps.state.hotkeyCaptureArmed);

  // Whatever waits in the queue (an idle entry, a prompt) must not run inside
  // the hook call: the system removes a hook that overruns its time-out.
  postedHandled = 0;
  PostMessageW(window.get(), WM_APP, 0, 0);
  key(HC_ACTION, WM_KEYDOWN, 'Q');
  EXPECT_EQ(postedHandled, 0) << "the hook ran the message loop";
  EXPECT_TRUE(steps.registered.empty()) << "completed inside the hook";

  // The capture completes from the loop, with the same key.
  waitPumpingMessages(130);
  const ULONGLONG deadline = GetTickCount64() + 2000;
  while (steps.registered.empty() && GetTickCount64() < deadline) waitPumpingMessages(20);
  EXPECT_EQ(postedHandled, 1);
  EXPECT_FALSE(steps.state.hotkeyCaptureArmed);
  EXPECT_EQ(steps.registered, std::vector<int>{'Q'});
  EXPECT_EQ(steps.settings.hotkeyVk, 'Q');
  EXPECT_EQ(steps.file.read("自定义热键", ""), "81");

  // Only the first key is captured.
  key(HC_ACTION, WM_KEYDOWN, 'W');
  waitPumpingMessages(150);
  EXPECT_EQ(steps.registered, std::vector<int>{'Q'});
}

TEST(OneShotTimer, RunsOnceFromTheLoopAndNotAfterItIsCancelledOrGone) {
  int runs = 0;
  OneShotTimer timer;
  ASSERT_TRUE(timer.start(10, [&] { ++runs; }));
  EXPECT_TRUE(timer.pending());
  EXPECT_EQ(runs, 0) << "not at once";
  const ULONGLONG deadline = GetTickCount64() + 2000;
  while (runs == 0 && GetTickCount64() < deadline) waitPumpingMessages(20);
  waitPumpingMessages(60);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(timer.pending());

  timer.start(10, [&] { runs += 10; });
  timer.cancel();
  {
    OneShotTimer gone;
    gone.start(10, [&] { runs += 100; });
  }
  waitPumpingMessages(80);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

HWND plainPopup(const wchar_t* className, DWORD exStyle, int x, int y, int width, int height) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  RegisterClassW(&wc);
  return CreateWindowExW(exStyle, className, L"", WS_POPUP | WS_VISIBLE, x, y, width, height,
                         nullptr, nullptr, wc.hInstance, nullptr);
}

// The "clock" is the one window that takes the gate's clicks; the pop-up over
// its corner stands for another program's.
class ClickListener final : public InputHooks::Listener {
 public:
  HWND clock = nullptr;
  void pointerActivity() override {}
  void plainKey(int) override {}
  bool takesGateClicks(HWND window) const override { return window == clock; }
};

LRESULT mouseAt(WPARAM message, POINT point) {
  MSLLHOOKSTRUCT record{};
  record.pt = point;
  return InputHooks::mouseProc(HC_ACTION, message, reinterpret_cast<LPARAM>(&record));
}

// While the gate is closed a click or a wheel turn reaches only the gate's
// own windows: over a pop-up at the clock's corner it is kept back (the hook
// returns non-zero), over the clock it goes on; movement always goes on, and
// an open gate keeps nothing back. Windows refusing to lock keeps every click.
TEST(InputHooks, AClosedGateKeepsClicksOffOtherWindowsOverTheClock) {
  ClickListener listener;
  UniqueWindow clock(plainPopup(L"TessalyClickClock", WS_EX_TOPMOST, 0, 0, 800, 600));
  UniqueWindow corner(plainPopup(L"TessalyClickCorner", WS_EX_TOPMOST, 600, 450, 200, 150));
  ASSERT_TRUE(clock && corner);
  SetWindowPos(corner.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  listener.clock = clock.get();
  InputHooks hooks(listener);
  hooks.install();
  waitPumpingMessages(50);
  const POINT overCorner{700, 500};
  const POINT overClock{100, 100};
  ASSERT_EQ(FrontWatch::windowShownAt(overCorner), corner.get());

  const struct {
    const char* what;
    bool closed;
    bool sealed;
    WPARAM message;
    POINT point;
    bool keptBack;
  } cases[] = {
      {"a click over the corner pop-up", true, false, WM_LBUTTONDOWN, overCorner, true},
      {"its button-up", true, false, WM_LBUTTONUP, overCorner, true},
      {"a right click over it", true, false, WM_RBUTTONDOWN, overCorner, true},
      {"the wheel over it", true, false, WM_MOUSEWHEEL, overCorner, true},
      {"movement over it", true, false, WM_MOUSEMOVE, overCorner, false},
      {"a click over the clock", true, false, WM_LBUTTONDOWN, overClock, false},
      {"a click over the pop-up, gate open", false, false, WM_LBUTTONDOWN, overCorner, false},
      {"a click over the clock, Windows would not lock", true, true, WM_LBUTTONDOWN, overClock,
       true},
  };
  for (const auto& c : cases) {
    hooks.setGateClosed(c.closed);
    hooks.setSealed(c.sealed);
    EXPECT_EQ(mouseAt(c.message, c.point) != 0, c.keptBack) << c.what;
  }
  hooks.setGateClosed(false);
  hooks.remove();
}

}  // namespace
}  // namespace tessaly
