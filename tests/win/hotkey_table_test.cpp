// The per-window hotkey table with a real window: registration, routing of
// WM_HOTKEY by id, and the subclass coming and going with the table.
#include <gtest/gtest.h>
#include <windows.h>
#include "test_window.h"

#include <string>
#include <vector>

#include "base/handles_win.h"
#include "screensaver/hotkeys_win.h"

namespace tessaly {
namespace {

// Keys no desktop uses, so that the system lets us have them.
constexpr UINT kKeyA = VK_F20;
constexpr UINT kKeyB = VK_F21;
constexpr UINT kKeyC = VK_F22;

std::vector<std::string> calls;

LRESULT CALLBACK ownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HOTKEY) calls.push_back("own " + std::to_string(wParam));
  if (message == WM_APP) calls.push_back("own app " + std::to_string(lParam));
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK callbackA(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  calls.push_back("A " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                  std::to_string(lParam));
  return 1;
}

LRESULT CALLBACK callbackB(HWND, UINT, WPARAM wParam, LPARAM) {
  calls.push_back("B " + std::to_string(wParam));
  return 2;
}

HLOCAL WINAPI failingAlloc(UINT, SIZE_T) {
  return nullptr;
}

// Fails only the entry array (the second block asked for by a first registration).
int allocations = 0;
HLOCAL WINAPI failSecondAlloc(UINT flags, SIZE_T bytes) {
  return ++allocations == 2 ? nullptr : LocalAlloc(flags, bytes);
}

class HotkeyTableTest : public ::testing::Test {
 protected:
  HotkeyTableTest() {
    // Message-only: needs no display.
    window_.reset(testing::createTestWindow(L"TessalyHotkeyTest", &ownProc, 0, 0, 0, HWND_MESSAGE));
    calls.clear();
  }
  ~HotkeyTableTest() override { unregisterAllHotkeys(hwnd()); }
  void SetUp() override { ASSERT_NE(hwnd(), nullptr); }

  HWND hwnd() const { return window_.get(); }
  WNDPROC currentProc() const {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd(), GWLP_WNDPROC));
  }
  int count() const {
    const HotkeyTable* table = hotkeyTable(hwnd());
    return table ? table->count : -1;
  }
  // Sends WM_HOTKEY with `id` through the window's message queue.
  void fire(int id) {
    PostMessageW(hwnd(), WM_HOTKEY, static_cast<WPARAM>(id), MAKELPARAM(0, kKeyA));
    MSG msg;
    while (PeekMessageW(&msg, hwnd(), 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  // Whether the system still holds `key` for someone.
  static bool keyTaken(UINT key) {
    if (!RegisterHotKey(nullptr, 0xBEEF, 0, key)) return true;
    UnregisterHotKey(nullptr, 0xBEEF);
    return false;
  }

  UniqueWindow window_;
};

TEST_F(HotkeyTableTest, EachIdReachesOnlyItsOwnCallback) {
  ASSERT_TRUE(registerHotkey(hwnd(), 0, kKeyA, &callbackA, 1));
  ASSERT_TRUE(registerHotkey(hwnd(), 0, kKeyB, &callbackB, 2));
  EXPECT_EQ(count(), 2);

  fire(2);
  fire(1);
  fire(3);  // not in the table: the window's own procedure has it
  SendMessageW(hwnd(), WM_APP, 0, 42);
  const std::vector<std::string> expected = {
      "B 2", "A 786 1 " + std::to_string(MAKELPARAM(0, kKeyA)), "own 3", "own app 42"};
  EXPECT_EQ(calls, expected);
  // The callback's result is the window's answer.
  EXPECT_EQ(SendMessageW(hwnd(), WM_HOTKEY, 2, 0), 2);
}

TEST_F(HotkeyTableTest, TheSameIdTwiceKeepsOneEntry) {
  ASSERT_TRUE(registerHotkey(hwnd(), 0, kKeyA, &callbackA, 7));
  ASSERT_TRUE(registerHotkey(hwnd(), 0, kKeyB, &callbackB, 7));
  EXPECT_EQ(count(), 1);
  EXPECT_FALSE(keyTaken(kKeyA));  // the earlier key was let go
  EXPECT_TRUE(keyTaken(kKeyB));
  fire(7);
  EXPECT_EQ(calls, std::vector<std::string>{"B 7"});
}

TEST_F(HotkeyTableTest, RemovingEntriesShiftsThemAndTheLastRestoresTheProcedure) {
  const WNDPROC original = currentProc();
  ASSERT_TRUE(registerHotkey(hwnd(), 0, kKeyA, &callbackA, 1));
  ASSERT_TRUE(registerHotkey(hwnd(), 0, kKeyB, &callbackB, 2));
  ASSERT_TRUE(registerHotkey(hwnd(), 0, kKeyC, &callbackA, 3));
  EXPECT_NE(currentProc(), original);

  EXPECT_TRUE(unregisterHotkey(hwnd(), 1));
  const HotkeyTable* table = hotkeyTable(hwnd());
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->count, 2);
  EXPECT_EQ(table->entries[0].id, 2);
  EXPECT_EQ(table->entries[1].id, 3);
  EXPECT_EQ(table->entries[2].id, 0);  // the freed slot at the end is zero
  EXPECT_EQ(table->entries[2].callback, nullptr);
  EXPECT_FALSE(keyTaken(kKeyA));

  EXPECT_FALSE(unregisterHotkey(hwnd(), 1));  // already gone
  EXPECT_FALSE(unregisterHotkey(hwnd(), 0));
  EXPECT_TRUE(unregisterHotkey(hwnd(), 3));
  EXPECT_TRUE(unregisterHotkey(hwnd(), 2));
  EXPECT_EQ(currentProc(), original);
  EXPECT_EQ(GetPropW(hwnd(), kHotkeyListProperty), nullptr);
  fire(2);
  EXPECT_EQ(calls, std::vector<std::string>{"own 2"});
}

TEST_F(HotkeyTableTest, UnregisterAllLetsEveryKeyGoAndRestoresTheProcedure) {
  const WNDPROC original = currentProc();
  ASSERT_TRUE(registerHotkey(hwnd(), 0, kKeyA, &callbackA, 11211));
  ASSERT_TRUE(registerHotkey(hwnd(), 0, kKeyB, &callbackB, 9999));
  unregisterAllHotkeys(hwnd());
  EXPECT_EQ(currentProc(), original);
  EXPECT_EQ(GetPropW(hwnd(), kHotkeyListProperty), nullptr);
  EXPECT_FALSE(keyTaken(kKeyA));
  EXPECT_FALSE(keyTaken(kKeyB));
  unregisterAllHotkeys(hwnd());  // nothing left: does nothing

  // A new registration starts a new table.
  ASSERT_TRUE(registerHotkey(hwnd(), 0, kKeyA, &callbackB, 5));
  EXPECT_EQ(count(), 1);
  fire(5);
  EXPECT_EQ(calls, std::vector<std::string>{"B 5"});
}

TEST_F(HotkeyTableTest, RefusedRegistrationsRecordNothing) {
  EXPECT_FALSE(registerHotkey(hwnd(), 0, kKeyA, &callbackA, 0));
  EXPECT_EQ(hotkeyTable(hwnd()), nullptr);

  ASSERT_TRUE(registerHotkey(hwnd(), 0, kKeyA, &callbackA, 1));
  // Somebody else holds the key.
  ASSERT_TRUE(RegisterHotKey(nullptr, 0xBEEF, 0, kKeyB));
  EXPECT_FALSE(registerHotkey(hwnd(), 0, kKeyB, &callbackB, 2));
  UnregisterHotKey(nullptr, 0xBEEF);
  EXPECT_EQ(count(), 1);
  fire(2);
  EXPECT_EQ(calls, std::vector<std::string>{"own 2"});
}

TEST_F(HotkeyTableTest, FailedAllocationsLeaveTheTableConsistent) {
  const WNDPROC original = currentProc();
  // No table record: the key is held but reaches no callback.
  EXPECT_TRUE(registerHotkey(hwnd(), 0, kKeyA, &callbackA, 1, &failingAlloc));
  EXPECT_EQ(hotkeyTable(hwnd()), nullptr);
  EXPECT_EQ(currentProc(), original);
  EXPECT_TRUE(keyTaken(kKeyA));
  UnregisterHotKey(hwnd(), 1);

  // No room for the first entry: the table stays empty.
  allocations = 0;
  EXPECT_TRUE(registerHotkey(hwnd(), 0, kKeyA, &callbackA, 1, &failSecondAlloc));
  EXPECT_EQ(count(), 0);
  UnregisterHotKey(hwnd(), 1);
  unregisterAllHotkeys(hwnd());
  EXPECT_EQ(currentProc(), original);

  // No room for a second entry: the first one keeps working, the count stays.
  ASSERT_TRUE(registerHotkey(hwnd(), 0, kKeyA, &callbackA, 1));
  EXPECT_TRUE(registerHotkey(hwnd(), 0, kKeyB, &callbackB, 2, &failingAlloc));
  EXPECT_EQ(count(), 1);
  EXPECT_FALSE(unregisterHotkey(hwnd(), 2));
  UnregisterHotKey(hwnd(), 2);
  fire(1);
  fire(2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].substr(0, 2), "A ");
  EXPECT_EQ(calls[1], "own 2");
  EXPECT_TRUE(unregisterHotkey(hwnd(), 1));
  EXPECT_EQ(currentProc(), original);
}

}  // namespace
}  // namespace tessaly
