/* Prints what the process owning the first top-level window of a class holds:
     process_counts.exe <class>
   one line "handles=N gdi=N user=N windows=N". The handle count comes from the
   system's process list, which Wine fills in for other processes too;
   GetGuiResources gives the GDI and USER objects on Windows (Wine answers 0),
   so the process's windows, children included, are counted as well.
   Exit code 0, or 3 when no such window exists. */
#include <windows.h>
#include <winternl.h>
#include <stdio.h>
#include <stdlib.h>

static DWORD target;
static ULONG windows;

static BOOL CALLBACK countChild(HWND window, LPARAM unused) {
  (void)window, (void)unused;
  ++windows;
  return TRUE;
}

static BOOL CALLBACK countTopLevel(HWND window, LPARAM unused) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == target) {
    ++windows;
    EnumChildWindows(window, countChild, unused);
  }
  return TRUE;
}

static ULONG handleCount(DWORD pid) {
  typedef NTSTATUS(WINAPI * Query)(ULONG, PVOID, ULONG, PULONG);
  Query query = (Query)(void*)GetProcAddress(GetModuleHandleW(L"ntdll.dll"),
                                             "NtQuerySystemInformation");
  ULONG size = 1 << 20, count = 0;
  BYTE* list = malloc(size);
  if (!query || !list || query(SystemProcessInformation, list, size, NULL) != 0) return 0;
  for (SYSTEM_PROCESS_INFORMATION* p = (SYSTEM_PROCESS_INFORMATION*)list;;
       p = (SYSTEM_PROCESS_INFORMATION*)((BYTE*)p + p->NextEntryOffset)) {
    if ((DWORD)(ULONG_PTR)p->UniqueProcessId == pid) count = p->HandleCount;
    if (!p->NextEntryOffset) break;
  }
  free(list);
  return count;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  HWND window = FindWindowW(argv[1], NULL);
  if (!window) return 3;
  GetWindowThreadProcessId(window, &target);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, target);
  EnumWindows(countTopLevel, 0);
  printf("handles=%lu gdi=%lu user=%lu windows=%lu\n", handleCount(target),
         process ? GetGuiResources(process, GR_GDIOBJECTS) : 0,
         process ? GetGuiResources(process, GR_USEROBJECTS) : 0, windows);
  if (process) CloseHandle(process);
  return 0;
}
