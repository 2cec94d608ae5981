/* Types text into the window that has the keyboard focus, as WM_CHAR
   messages, one per UTF-16 unit: type_text.exe <text>
   For characters the X keyboard of the test display has no key for.
   Exit code 0 when typed, 3 when no window has the focus. */
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  GUITHREADINFO info;
  HWND target;
  const wchar_t* c;
  if (argc < 2) return 2;
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(
          GetWindowThreadProcessId(GetForegroundWindow(), NULL), &info)) {
    return 3;
  }
  target = info.hwndFocus ? info.hwndFocus : info.hwndActive;
  if (!target) return 3;
  for (c = argv[1]; *c; ++c) PostMessageW(target, WM_CHAR, (WPARAM)*c, 1);
  return 0;
}
