/* Another program's keyboard hook, installed before Tessaly's: writes every
   key event it is shown, until a second file appears.
     key_spy.exe <log-file> <stop-file>
   Prints "ready" once the hook is in; each event is one line "down <vk>" or
   "up <vk>" in the log file. Exit code 0, or 3 without a hook. */
#include <windows.h>
#include <stdio.h>

static HANDLE logFile = INVALID_HANDLE_VALUE;

static LRESULT CALLBACK spy(int code, WPARAM message, LPARAM record) {
  if (code == HC_ACTION) {
    const KBDLLHOOKSTRUCT* key = (const KBDLLHOOKSTRUCT*)record;
    const int down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    char line[32];
    const int n = sprintf(line, "%s %lu\n", down ? "down" : "up", (unsigned long)key->vkCode);
    DWORD written = 0;
    WriteFile(logFile, line, (DWORD)n, &written, NULL);
  }
  return CallNextHookEx(NULL, code, message, record);
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  logFile = CreateFileW(argv[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, spy, GetModuleHandleW(NULL), 0);
  if (!hook || logFile == INVALID_HANDLE_VALUE) return 3;
  printf("ready\n");
  fflush(stdout);
  SetTimer(NULL, 0, 50, NULL);
  MSG msg;
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    if (msg.message == WM_TIMER && GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES) break;
    DispatchMessageW(&msg);
  }
  UnhookWindowsHookEx(hook);
  CloseHandle(logFile);
  return 0;
}
