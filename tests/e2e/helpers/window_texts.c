/* Prints the text of every visible child window (at any depth) of the
   top-level window with the given title, one a line in UTF-8 in brackets:
     window_texts.exe <title>
   Asked of each window itself (WM_GETTEXT), whichever process it belongs
   to. Exit code 3 when no such window exists. */
#include <windows.h>
#include <stdio.h>

static BOOL CALLBACK printText(HWND window, LPARAM unused) {
  wchar_t text[512] = {0};
  char utf8[2048];
  DWORD_PTR length = 0;
  (void)unused;
  if (!IsWindowVisible(window)) return TRUE;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 512, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, &length))
    return TRUE;
  if (!WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL)) return TRUE;
  printf("[%s]\n", utf8);
  return TRUE;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  HWND top = FindWindowW(NULL, argv[1]);
  if (!top) return 3;
  EnumChildWindows(top, printText, 0);
  return 0;
}
