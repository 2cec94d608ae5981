#include "edgeview/completion_win.h"

#include <utility>

namespace edgeview {

namespace {
// The component runs on the one UI thread of its host.
HRESULT lastCreationResult = S_OK;
std::vector<std::string> notes;
// A program that never takes them keeps at most this many.
constexpr std::size_t kMostNotes = 64;
}  // namespace

void noteLine(std::string line) {
  if (notes.size() < kMostNotes) notes.push_back(std::move(line));
}

std::vector<std::string> takeNotes() {
  return std::exchange(notes, {});
}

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
