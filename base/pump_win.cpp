/*
 * Waits while the thread's messages are still dispatched, and turns the system's cursor counter
 * into a plain shown or hidden state. That state and its listener are shared without a lock.
 */
#include "base/pump_win.h"

#include <windows.h>

#include <utility>

#include "base/handles_win.h"

namespace tessaly {

bool waitPumpingMessages(unsigned milliseconds) {
  UniqueHandle timer(CreateWaitableTimerW(nullptr, FALSE, nullptr));
  if (!timer) return false;
  LARGE_INTEGER due{};
  // A negative due time is relative, in units of 100 ns: 250 ms becomes -2,500,000.
  due.QuadPart = -static_cast<LONGLONG>(milliseconds) * 10000;
  if (!SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE)) return false;
  HANDLE handle = timer.get();
  for (;;) {
    const DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) return true;
    if (r != WAIT_OBJECT_0 + 1) return false;  // WAIT_FAILED and the like
    MSG msg;
    // Empties the queue, because the wait doesn't wake again for messages an earlier check has
    // already seen.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop still has to see it
        return false;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

namespace {
bool cursorShown = true;
std::function<void(bool)>& cursorListener() {
  static std::function<void(bool)> listener;
  return listener;
}
}  // namespace

void setCursorVisible(bool visible) {
  // ShowCursor steps a counter and returns it; the cursor shows from 0 up, so -3 takes three
  // calls.
  if (visible) {
    while (ShowCursor(TRUE) < 0) {
    }
  } else {
    while (ShowCursor(FALSE) >= 0) {
    }
  }
  cursorShown = visible;
  if (cursorListener()) cursorListener()(visible);
}

bool cursorVisible() {
  return cursorShown;
}

void onCursorVisibilityChanged(std::function<void(bool visible)> listener) {
  cursorListener() = std::move(listener);
}

}  // namespace tessaly
