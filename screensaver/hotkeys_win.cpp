/*
 * Keeps a per-window table of hotkey callbacks in a window property and subclasses the window to
 * dispatch WM_HOTKEY. The first registration creates the table and swaps the procedure; later ones
 * add entries. Removing the last entry restores the procedure and frees the table, so a table
 * pointer must be fetched again after any removal.
 */
#include "screensaver/hotkeys_win.h"

#include <cstring>

namespace tessaly {

namespace {

HotkeyTable* tableOf(HWND window) {
  return static_cast<HotkeyTable*>(GetPropW(window, kHotkeyListProperty));
}

LRESULT CALLBACK hotkeyWindowProc(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept {
  HotkeyTable* table = tableOf(window);
  if (!table) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_HOTKEY && table->entries) {
    for (int i = 0; i < table->count; ++i) {
      // Only the id is compared, not the entry's window.
      if (static_cast<WPARAM>(table->entries[i].id) == wParam) {
        // The callback's result is the message's answer; the window's earlier procedure does not
        // see a hotkey that matched.
        return CallWindowProcW(table->entries[i].callback, window, message, wParam, lParam);
      }
    }
  }
  return CallWindowProcW(table->savedWindowProc, window, message, wParam, lParam);
}

// Runs before dropTable: the saved procedure lives in the table, and without a table
// hotkeyWindowProc falls back to DefWindowProcW.
void restoreWindowProc(HWND window, const HotkeyTable& table) {
  if (table.savedWindowProc) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(table.savedWindowProc));
  }
}

void dropTable(HWND window, HotkeyTable* table) {
  if (table->entries) LocalFree(table->entries);
  RemovePropW(window, kHotkeyListProperty);
  LocalFree(table);
}

}  // namespace

bool registerHotkey(HWND window, UINT modifiers, UINT virtualKey, WNDPROC callback, int id,
                    HotkeyBlockAllocator allocate) {
  if (id == 0) return false;
  // May free the table, so tableOf is called only afterwards.
  unregisterHotkey(window, id);
  if (!RegisterHotKey(window, id, modifiers, virtualKey)) return false;

  HotkeyTable* table = tableOf(window);
  if (!table) {
    table = static_cast<HotkeyTable*>(allocate(LPTR, sizeof(HotkeyTable)));
    if (!table) return true;
    if (!SetPropW(window, kHotkeyListProperty, table)) {
      LocalFree(table);
      return true;
    }
  }
  // Subclassed once only: a second swap would save hotkeyWindowProc as its own predecessor, and
  // forwarding would never end.
  if (!table->savedWindowProc) {
    table->savedWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&hotkeyWindowProc)));
  }

  auto* grown = static_cast<HotkeyEntry*>(allocate(LPTR, sizeof(HotkeyEntry) * (table->count + 1)));
  // Without room for the entry the count stays as it is: the hotkey is
  // registered but reaches no callback, and the table stays consistent.
  if (!grown) return true;
  if (table->entries) {
    std::memcpy(grown, table->entries, sizeof(HotkeyEntry) * table->count);
    LocalFree(table->entries);
  }
  table->entries = grown;
  table->entries[table->count] = HotkeyEntry{window, id, callback};
  ++table->count;
  return true;
}

bool unregisterHotkey(HWND window, int id) {
  HotkeyTable* table = tableOf(window);
  if (id == 0 || !table || !table->entries) return false;
  int found = -1;
  for (int i = 0; i < table->count; ++i) {
    if (table->entries[i].id == id) {
      found = i;
      break;
    }
  }
  if (found < 0) return false;

  // The entry goes even when this call fails; the caller learns of the failure from the result.
  const bool result = UnregisterHotKey(window, id) != FALSE;
  if (table->count == 1) {
    restoreWindowProc(window, *table);
    dropTable(window, table);
    return result;
  }
  // Closes the gap in order: with 3 entries and found 0, 3 - 0 - 1 = 2 entries move down and slot
  // 2 is zeroed.
  std::memmove(&table->entries[found], &table->entries[found + 1],
               sizeof(HotkeyEntry) * (table->count - found - 1));
  table->entries[table->count - 1] = HotkeyEntry{};
  --table->count;
  return result;
}

void unregisterAllHotkeys(HWND window) {
  HotkeyTable* table = tableOf(window);
  if (!table) return;
  restoreWindowProc(window, *table);
  // A table whose entry allocation failed has null entries, hence the check.
  for (int i = 0; table->entries && i < table->count; ++i) {
    UnregisterHotKey(window, table->entries[i].id);
  }
  dropTable(window, table);
}

const HotkeyTable* hotkeyTable(HWND window) {
  return tableOf(window);
}

}  // namespace tessaly
