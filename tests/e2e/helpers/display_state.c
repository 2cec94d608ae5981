/* Sends the console display state to the first top-level window of a class,
   as Windows sends it to a window registered for GUID_CONSOLE_DISPLAY_STATE:
     display_state.exe <class> <0 off | 1 on | 2 dimmed>
   WM_POWERBROADCAST carries a pointer that no one marshals between processes,
   so the setting is written into the receiver's memory first.
   Exit code 0 when delivered, 3 when no such window exists, 4 on failure. */
#include <windows.h>
#include <stdlib.h>

static const GUID kConsoleDisplayState = {
    0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  HWND window = FindWindowW(argv[1], NULL);
  if (!window) return 3;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return 4;
  unsigned char buffer[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)] = {0};
  POWERBROADCAST_SETTING* setting = (POWERBROADCAST_SETTING*)buffer;
  DWORD state = (DWORD)wcstoul(argv[2], NULL, 0);
  setting->PowerSetting = kConsoleDisplayState;
  setting->DataLength = sizeof state;
  memcpy(setting->Data, &state, sizeof state);
  void* remote = VirtualAllocEx(process, NULL, sizeof buffer, MEM_COMMIT, PAGE_READWRITE);
  int rc = 4;
  if (remote && WriteProcessMemory(process, remote, buffer, sizeof buffer, NULL)) {
    SendMessageW(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, (LPARAM)remote);
    rc = 0;
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return rc;
}
