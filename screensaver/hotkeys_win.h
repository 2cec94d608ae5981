// System-wide hotkeys routed per window: each window with hotkeys carries a
// table in its property "HOTKEYLIST" and is subclassed so that every WM_HOTKEY
// reaches the callback registered under its id.
#pragma once

#include <windows.h>

namespace tessaly {

inline constexpr wchar_t kHotkeyListProperty[] = L"HOTKEYLIST";

struct HotkeyEntry {
  HWND window;
  int id;
  WNDPROC callback;
};

// Both blocks are zero-filled local-heap blocks. The entry array grows by one
// entry per registration and never shrinks; freed slots at its end are zero.
struct HotkeyTable {
  int count;
  WNDPROC savedWindowProc;
  HotkeyEntry* entries;
};

// How the table's blocks are allocated (LocalAlloc); a test passes one that fails.
using HotkeyBlockAllocator = HLOCAL(WINAPI*)(UINT flags, SIZE_T bytes);

// Registers the hotkey and records `callback` under `id`; an earlier
// registration under the same id is dropped first. Id 0 is refused. When the
// table cannot be allocated the hotkey stays registered but reaches no callback.
bool registerHotkey(HWND window, UINT modifiers, UINT virtualKey, WNDPROC callback, int id,
                    HotkeyBlockAllocator allocate = &LocalAlloc);
// Removing the last entry gives the window its earlier procedure back.
bool unregisterHotkey(HWND window, int id);
void unregisterAllHotkeys(HWND window);

// The window's table, or null.
const HotkeyTable* hotkeyTable(HWND window);

}  // namespace tessaly
