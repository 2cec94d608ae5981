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

}  // namespace tessaly::testing
