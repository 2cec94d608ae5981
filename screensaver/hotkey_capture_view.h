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
};

}  // namespace tessaly
