// The low-level hooks: which records reach the listener.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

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
  EXPECT_EQ(listener.seen,
            (std::vector<std::string>{"key 65", "key 65", "pointer", "pointer", "pointer"}));

  // Once removed, nothing reaches the listener.
  hooks.remove();
  listener.seen.clear();
  key(HC_ACTION, WM_KEYDOWN, 'A');
  mouse(HC_ACTION, WM_LBUTTONDOWN);
  EXPECT_TRUE(listener.seen.empty());
}

// A listener whose clock is up with a password, or not.
class LockableListener final : public InputHooks::Listener {
 public:
  bool locked = false;
  std::vector<std::string> seen;
  void pointerActivity() override { seen.push_back("activity"); }
  void plainKey(int vk) override { seen.push_back("key " + std::to_string(vk)); }
  bool keysLocked() const override { return locked; }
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
      {"Windows key, clock down", false, WM_KEYDOWN, VK_RWIN, 0, false, "key 92"},
      {"Alt+Tab, clock down", false, WM_SYSKEYDOWN, VK_TAB, LLKHF_ALTDOWN, false, nullptr},
  };
  for (const auto& c : cases) {
    listener.locked = c.locked;
    listener.seen.clear();
    EXPECT_EQ(keyWithFlags(c.message, c.vk, c.flags) != 0, c.swallowed) << c.what;
    EXPECT_EQ(listener.seen, c.seen ? std::vector<std::string>{c.seen} : std::vector<std::string>{})
        << c.what;
  }
  // Right Windows key released after the clock went down: its down passed.
  EXPECT_EQ(keyWithFlags(WM_KEYUP, VK_RWIN, 0), 0);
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
class CaptureSteps final : public ScreensaverSteps, public InputHooks::Listener {
 public:
  CaptureSteps() { settings.hotkeyVk = 122; }

  AppSettings settings;
  ScreensaverFlags state;
  MemoryFile file;
  NoVault vault;
  SettingsStore store{file, vault};
  ScreensaverControl control{settings, state, store, *this};
  OneShotTimer timer;
  std::vector<int> registered;

  void plainKey(int vk) override { control.plainKey(vk); }
  void pointerActivity() override { control.pointerActivity(); }
  void completeCaptureLater(int vk, unsigned ms) override {
    timer.start(ms, [this, vk] { control.completeCapture(vk); });
  }
  void registerToggleHotkey(int vk, int) override { registered.push_back(vk); }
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
  EXPECT_FALSE(steps.state.hotkeyCaptureArmed);
  EXPECT_TRUE(steps.registered.empty()) << "completed inside the hook";

  // The capture completes from the loop, with the same key.
  waitPumpingMessages(130);
  const ULONGLONG deadline = GetTickCount64() + 2000;
  while (steps.registered.empty() && GetTickCount64() < deadline) waitPumpingMessages(20);
  EXPECT_EQ(postedHandled, 1);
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
