#include "scr/preview_window_win.h"

#include "config/config_file_win.h"
#include "config/settings_store.h"

namespace tessaly {

bool PreviewWindow::create(HWND parent) {
  if (!IsWindow(parent)) return false;
  RECT client{};
  GetClientRect(parent, &client);
  return createWindow(0, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, client.right,
                      client.bottom, parent) != nullptr;
}

void PreviewWindow::followParent() {
  HWND parent = GetParent(hwnd());
  // A parent in another process going away takes its children along; this
  // is for the case where it only hid us or the message never came.
  if (!parent || !IsWindow(parent)) {
    DestroyWindow(hwnd());
    return;
  }
  RECT want{};
  GetClientRect(parent, &want);
  RECT have{};
  GetClientRect(hwnd(), &have);
  if (want.right != have.right || want.bottom != have.bottom) {
    MoveWindow(hwnd(), 0, 0, want.right, want.bottom, TRUE);
    clock_.fitToParent();
  }
}

LRESULT PreviewWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      SetTimer(hwnd(), kTimerId, kTimerMs, nullptr);
      RECT client{};
      GetClientRect(hwnd(), &client);
      clock_.create(hwnd(), client, nativeClockLook(settings_));
      return 0;
    }
    case WM_TIMER:
      if (wParam == kTimerId) followParent();
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd(), kTimerId);
      // The preview is the process: it ends with its window.
      PostQuitMessage(0);
      return 0;
    default:
      return defaultProc(message, wParam, lParam);
  }
}

int runPreview(HWND parent) {
  AppSettings settings;
  ConfigFile file = ConfigFile::readOnly();
  DpapiVault vault;
  SettingsStore(file, vault).readDisplaySettings(settings);
  PreviewWindow window(settings);
  if (!window.create(parent)) return 0;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace tessaly
