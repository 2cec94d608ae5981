/* Another program that holds a system-wide hotkey, as a screen recorder may
   hold F11:
     hold_hotkey.exe <virtual key> <log file>
   Registers the key without modifiers, writes "held" (or "refused <error>"
   and exits 3) to the log, then counts "pressed" lines for each press until
   the log's folder holds a file named "stop". */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const UINT vk = (UINT)_wtoi(argv[1]);
  FILE* out = _wfopen(argv[2], L"w");
  if (!out) return 2;
  wchar_t stopFile[MAX_PATH];
  lstrcpynW(stopFile, argv[2], MAX_PATH);
  wchar_t* slash = wcsrchr(stopFile, L'\\');
  if (!slash) return 2;
  lstrcpyW(slash + 1, L"stop");
  if (!RegisterHotKey(NULL, 1, 0, vk)) {
    fprintf(out, "refused %lu\n", GetLastError());
    fclose(out);
    return 3;
  }
  fputs("held\n", out);
  fflush(out);
  SetTimer(NULL, 0, 50, NULL);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    if (msg.message == WM_HOTKEY) {
      fputs("pressed\n", out);
      fflush(out);
    }
    if (msg.message == WM_TIMER && GetFileAttributesW(stopFile) != INVALID_FILE_ATTRIBUTES) break;
  }
  UnregisterHotKey(NULL, 1);
  fclose(out);
  return 0;
}
