/* Prints what the process owning the first top-level window of a class holds:
     process_counts.exe <class>
   one line "handles=N table=N gdi=N user=N windows=N". The system's process
   list gives the size of the process's handle table (under Wine that is the
   table's high-water mark, not what is open); the open handles are counted
   by duplicating every handle value up to that size.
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

static ULONG handleTableSize(DWORD pid) {
  typedef NTSTATUS(WINAPI * Query)(ULONG, PVOID, ULONG, PULONG);
  Query query =
      (Query)(void*)GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation");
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

static ULONG openHandles(HANDLE process, ULONG tableSize) {
  ULONG open = 0;
  for (ULONG i = 1; process && i <= tableSize; ++i) {
    HANDLE copy = NULL;
    if (DuplicateHandle(process, (HANDLE)(ULONG_PTR)(i * 4), GetCurrentProcess(), &copy, 0, FALSE,
                        DUPLICATE_SAME_ACCESS)) {
      ++open;
      CloseHandle(copy);
    }
  }
  return open;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  HWND window = FindWindowW(argv[1], NULL);
  if (!window) return 3;
  GetWindowThreadProcessId(window, &target);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_DUP_HANDLE, FALSE, target);
  EnumWindows(countTopLevel, 0);
  const ULONG table = handleTableSize(target);
  printf("handles=%lu table=%lu gdi=%lu user=%lu windows=%lu\n", openHandles(process, table), table,
         process ? GetGuiResources(process, GR_GDIOBJECTS) : 0,
         process ? GetGuiResources(process, GR_USEROBJECTS) : 0, windows);
  if (process) CloseHandle(process);
  return 0;
}
