// The low-level hooks: which records reach the listener.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "screensaver/hooks_win.h"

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

}  // namespace
}  // namespace tessaly
