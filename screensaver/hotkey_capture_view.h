// What the hotkey capture needs of the settings window. The window implements
// it and hands itself to the Application while it is open.
#pragma once

#include <string>

namespace tessaly {

class HotkeyCaptureView {
 public:
  virtual ~HotkeyCaptureView() = default;
  // The overlay over the whole window (滤镜EX1) and the prompt above it (标签EX9).
  virtual void showCaptureOverlay() = 0;
  virtual void hideCaptureOverlay() = 0;
  // The current hotkey's name (标签EX8).
  virtual void showHotkeyName(const std::string& name) = 0;
  // Whether the hotkey is registered or another program holds the key; told
  // after every registration and when the view is handed over, also while
  // the window is closed, so that it opens showing the truth.
  virtual void showHotkeyTaken(bool taken) = 0;
  // A captured key was refused because another program holds it (`keyName`
  // as the window names keys); the hotkey before the capture stays.
  virtual void tellCaptureRefused(const std::string& keyName) = 0;
};

}  // namespace tessaly
