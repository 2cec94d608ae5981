/* Prints the text of every tooltip on the desktop, one a line in UTF-8 in
   brackets: tooltip_text.exe
   The text is asked of the tooltip itself (WM_GETTEXT), which answers with
   the tip it shows or showed last, whichever process it belongs to. */
#include <windows.h>
#include <stdio.h>

static BOOL CALLBACK printTip(HWND window, LPARAM unused) {
  wchar_t name[64];
  wchar_t text[256] = {0};
  char utf8[1024];
  DWORD_PTR length = 0;
  (void)unused;
  if (!GetClassNameW(window, name, 64) || lstrcmpiW(name, L"tooltips_class32") != 0) {
    return TRUE;
  }
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 256, (LPARAM)text, SMTO_ABORTIFHUNG, 2000,
                           &length)) {
    return TRUE;
  }
  text[length < 255 ? length : 255] = 0;
  if (WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL) > 0) {
    printf("[%s]\n", utf8);
  }
  return TRUE;
}

int wmain(void) {
  EnumWindows(printTip, 0);
  return 0;
}
