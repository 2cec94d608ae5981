// The session and display messages, sent to a window the way Windows sends
// them, reach the screensaver's control.
#include <gtest/gtest.h>
#include <windows.h>
#include <wtsapi32.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/handles_win.h"
#include "screensaver/presence_watch_win.h"
#include "screensaver/screensaver_control.h"
#include "test_window.h"
#include "tests/unit/fake_settings_file.h"

namespace tessaly {
namespace {

// Drives a real ScreensaverControl through PresenceWatch with window messages and checks what it
// then knows or does. QuietSteps answers the step interfaces with do-nothing or fixed replies, so
// no screensaver window or hotkey is needed. A message goes from SendMessageW to routingProc,
// through the global routed to the watch, and on into the control; the tests read the outcome from
// its presence, the state flags and the prompt count. The fixture must set routed before a test
// sends anything.
class QuietSteps final : public ClockSteps,
                         public GateSteps,
                         public DisplaySteps,
                         public HotkeySteps,
                         public SystemSteps {
 public:
  // Members are built in declaration order: file and vault must come before store, and settings,
  // state and store before control.
  AppSettings settings;
  ScreensaverFlags state;
  testing::FakeSettingsFile file;
  testing::FakeVault vault;
  SettingsStore store{file, vault};
  // Each *this converts to a different one of the five step bases, so the control's calls land in
  // this one object.
  ScreensaverControl control{settings, state, store,
                             ScreensaverSteps{*this, *this, *this, *this, *this}};
  int prompts = 0;

  void openPasswordPrompt() override { ++prompts; }
  CursorPoint cursorPosition() override { return {}; }
  void completeCaptureLater(int, unsigned) override {}
  bool registerToggleHotkey(int, int) override { return true; }
  void startLoadCheck(unsigned) override {}
  void setTimerPeriod(unsigned) override {}
  void showClockWindow(bool) override {}
  void showBackdropWindows(bool) override {}
  void setClockTopmost() override {}
  void setBackdropsTopmost() override {}
  void raiseClockWindow() override {}
  bool clockWindowIsForeground() override { return true; }
  void setCursorVisible(bool) override {}
  // Marks the page as loaded at once, since no web view exists here that could report it later.
  void createWebViews() override { state.pageLoaded = true; }
  void endWebViews() override { state.pageLoaded = true; }
  void showCloseButton(bool) override {}
  void showHint(bool) override {}
  bool settingsWindowVisible() override { return false; }
  void unregisterAllHotkeys() override {}
  FullScreenScene fullScreenScene() override { return {}; }
  void setClockSeen(bool seen) override { seenCalls.push_back(seen); }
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
  std::vector<bool> seenCalls;
};

// A window procedure has no parameter for an object, so the watch is reached through this pointer.
// While it is null, as during window creation and destruction, messages get the default handling.
PresenceWatch* routed = nullptr;
LRESULT CALLBACK routingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The result counts only when the watch says it handled the message; otherwise Windows' default
  // answer is returned.
  if (routed && routed->handleMessage(message, wParam, lParam, result)) return result;
  return DefWindowProcW(window, message, wParam, lParam);
}

// GUID_CONSOLE_DISPLAY_STATE.
constexpr GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

LRESULT sendDisplayState(HWND window, const GUID& setting, DWORD state) {
  // The structure ends in a one-byte Data array, so the buffer adds room for the four-byte state,
  // and alignas makes the cast below valid.
  alignas(POWERBROADCAST_SETTING) unsigned char
      buffer[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)] = {};
  auto* message = reinterpret_cast<POWERBROADCAST_SETTING*>(buffer);
  message->PowerSetting = setting;
  message->DataLength = sizeof state;
  std::memcpy(message->Data, &state, sizeof state);
  // SendMessageW returns only after the window procedure has run, so the stack buffer outlives its
  // use.
  return SendMessageW(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                      reinterpret_cast<LPARAM>(message));
}

class PresenceWatchTest : public ::testing::Test {
 protected:
  PresenceWatchTest() {
    steps.settings.passwordEnabled = true;
    routed = &watch;
    watch.start(window.get());
  }
  // Runs before the members are destroyed, in the order window, watch, steps, so the window's last
  // messages cannot reach a dying watch.
  ~PresenceWatchTest() override { routed = nullptr; }

  QuietSteps steps;
  PresenceWatch watch{steps.control};
  UniqueWindow window{
      testing::createTestWindow(L"TessalyPresenceWatchTest", routingProc, 0, 10, 10, HWND_MESSAGE)};
};

TEST_F(PresenceWatchTest, SessionMessagesMarkTheSessionAwayAndBack) {
  const struct {
    WPARAM away;
    WPARAM back;
  } cases[] = {
      {WTS_SESSION_LOCK, WTS_SESSION_UNLOCK},
      {WTS_REMOTE_DISCONNECT, WTS_REMOTE_CONNECT},
      {WTS_CONSOLE_DISCONNECT, WTS_CONSOLE_CONNECT},
  };
  // Each pair ends with the session back, so the next one starts from "not away".
  for (const auto& c : cases) {
    SendMessageW(window.get(), WM_WTSSESSION_CHANGE, c.away, 1);
    EXPECT_TRUE(steps.control.presence().away()) << c.away;
    SendMessageW(window.get(), WM_WTSSESSION_CHANGE, c.back, 1);
    EXPECT_FALSE(steps.control.presence().away()) << c.back;
  }
  SendMessageW(window.get(), WM_WTSSESSION_CHANGE, WTS_SESSION_LOGON, 1);
  EXPECT_FALSE(steps.control.presence().away()) << "other session events change nothing";
}

// Behind a password the clock stays through the lock and the prompt opens at
// the unlock; without one the clock leaves without it.
TEST_F(PresenceWatchTest, AnUnlockLeavesWithoutAPasswordAndAsksBehindOne) {
  for (const bool password : {false, true}) {
    // Overrides the fixture's password switch; with the count zeroed too, the expected 0 or 1
    // prompts belong to this pass alone.
    steps.settings.passwordEnabled = password;
    steps.prompts = 0;
    steps.state.screensaverActive = false;
    steps.control.requestEntry(EntryPath::kTrayMenu);
    ASSERT_TRUE(steps.state.screensaverActive);
    SendMessageW(window.get(), WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 1);
    EXPECT_TRUE(steps.state.screensaverActive);
    SendMessageW(window.get(), WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 1);
    EXPECT_EQ(steps.state.screensaverActive, password) << password;
    EXPECT_EQ(steps.prompts, password ? 1 : 0) << password;
  }
}

TEST_F(PresenceWatchTest, ConsoleDisplayStateOffDimmedAndOn) {
  const struct {
    DWORD state;
    bool off;
  } cases[] = {{0, true}, {2, false}, {0, true}, {1, false}};
  // State 0 is off, 1 on and 2 dimmed. Each non-zero state follows a 0, so ignoring it would leave
  // displayOff true and fail.
  for (const auto& c : cases) {
    EXPECT_EQ(sendDisplayState(window.get(), kConsoleDisplayState, c.state), TRUE);
    EXPECT_EQ(steps.control.presence().displayOff, c.off) << c.state;
  }
  // Another power setting with the same payload is not the display.
  const GUID otherSetting = {0x1, 0x2, 0x3, {0, 0, 0, 0, 0, 0, 0, 4}};
  // The last case left displayOff false and a payload of 0 means off, so a watch that did not
  // compare the GUID would turn it true.
  sendDisplayState(window.get(), otherSetting, 0);
  EXPECT_FALSE(steps.control.presence().displayOff);
}

}  // namespace
}  // namespace tessaly
