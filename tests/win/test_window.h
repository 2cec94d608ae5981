// A bare window of a class registered on first use, for tests that need a real
// window handle (HWND_MESSAGE as parent gives a message-only window).
#pragma once

#include <windows.h>

namespace tessaly::testing {

inline HWND createTestWindow(const wchar_t* className, WNDPROC procedure, DWORD style, int width,
                             int height, HWND parent) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  RegisterClassW(&wc);  // already registered by an earlier call: fine
  return CreateWindowExW(0, className, L"", style, 0, 0, width, height, parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// The DPI awareness a window was made with.
inline DPI_AWARENESS awarenessOf(HWND window) {
  return GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window));
}

// Wine's ntdll exports its version; Windows' does not.
inline bool runningUnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Puts `window` (of this thread) in the foreground, and says whether it is
// there. Wine gives the foreground to any window that asks; Windows only to
// the process the user works in, and a test program started by a runner in
// the background is not that one: it joins the foreground thread's input for
// the request, as the foreground's owner would allow it. A test that needs
// the foreground asserts this first, so that what it checks afterwards holds
// on both.
inline bool takeForeground(HWND window) {
  if (SetForegroundWindow(window) && GetForegroundWindow() == window) return true;
  const DWORD self = GetCurrentThreadId();
  const DWORD front = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  const bool joined = front != 0 && front != self && AttachThreadInput(self, front, TRUE);
  BringWindowToTop(window);
  SetForegroundWindow(window);
  if (joined) AttachThreadInput(self, front, FALSE);
  return GetForegroundWindow() == window;
}

}  // namespace tessaly::testing
