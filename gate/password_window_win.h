// PasswordWindow "密码验证": the small modal prompt that stands between mouse
// motion and leaving a password-protected screensaver. Borderless, 250 x 155,
// rounded, with a violet drop shadow, above the clock.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "base/handles_win.h"
#include "effects/shadow_win.h"
#include "ui/button_win.h"
#include "ui/label_win.h"
#include "ui/masked_edit_win.h"
#include "ui/window_frame_win.h"
#include "ui/window_win.h"

namespace tessaly {

class PasswordWindow : public Window<PasswordWindow> {
 public:
  static constexpr int kWidth = 250;
  static constexpr int kHeight = 155;
  static constexpr wchar_t kCaption[] = L"密码验证";

  // Runs with the entry before the prompt closes.
  using SubmitHandler = std::function<void(const std::string& entry)>;

  // The shadow record lives as long as the program; the window fills it each
  // time it opens.
  explicit PasswordWindow(ShadowInfo& shadow) : shadow_(shadow) {}

  static const wchar_t* className() { return L"TessalyPasswordWindow"; }
  static HBRUSH background() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

  // Shows the prompt above `owner`, which is disabled meanwhile, and returns
  // once the prompt has closed; every message keeps being handled. False at
  // once when a prompt is already open.
  bool runModal(HWND owner, SubmitHandler onSubmit);

  // What 确认 and Enter do: hand the entry over, then close.
  void submit();
  // Closes without submitting.
  void close();

  MaskedEdit& entryBox() { return entry_; }
  Button& confirmButton() { return confirm_; }
  Label& titleLabel() { return title_; }

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void created();
  void releaseOwner();

  ShadowInfo& shadow_;
  SubmitHandler onSubmit_;
  HWND owner_ = nullptr;
  bool ownerDisabled_ = false;
  UniqueFont font_;
  WindowFrame frame_;  // 窗口EX1
  Label title_;        // 标签EX1
  MaskedEdit entry_;   // 编辑框EX1
  Button confirm_;     // 按钮EX1
};

}  // namespace tessaly
