#include "edgeview/completion_win.h"

namespace edgeview {

namespace {
// The component runs on the one UI thread of its host.
HRESULT lastCreationResult = S_OK;
}  // namespace

void noteCreation(HRESULT result) {
  lastCreationResult = result;
}

HRESULT lastCreation() {
  return lastCreationResult;
}

bool pumpUntil(const bool& done, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!done) {
    MSG msg;
    while (!done && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done) break;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
  return true;
}

}  // namespace edgeview
