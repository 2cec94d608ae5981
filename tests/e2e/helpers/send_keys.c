/* Presses and releases keys by virtual-key code with SendInput, as a program
   (or an on-screen keyboard) would:
     send_keys.exe <vk> [<vk>...]     (decimal codes)
   Exit code 0, or 1 when the system took fewer events than sent. */
#include <windows.h>
#include <stdlib.h>

int wmain(int argc, wchar_t** argv) {
  int sent = 0;
  for (int i = 1; i < argc; ++i) {
    INPUT inputs[2];
    ZeroMemory(inputs, sizeof inputs);
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = (WORD)wcstol(argv[i], NULL, 10);
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    sent += (int)SendInput(2, inputs, sizeof(INPUT));
    Sleep(30);
  }
  return sent == 2 * (argc - 1) ? 0 : 1;
}
