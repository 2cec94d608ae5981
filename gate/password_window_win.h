// PasswordWindow "密码验证": the small modal prompt that stands between mouse
// motion and leaving a password-protected screensaver. Borderless, 250 x 155,
// rounded, with a violet drop shadow, above the clock.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "base/handles_win.h"
#include "effects/shadow_win.h"
#include "gate/password_backoff.h"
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

  // Runs with the entry before the prompt closes; true when it was the right
  // password.
  using SubmitHandler = std::function<bool(const std::string& entry)>;

  // The shadow record lives as long as the program; the window fills it each
  // time it opens.
  explicit PasswordWindow(ShadowInfo& shadow) : shadow_(shadow) {}

  static const wchar_t* className() { return L"TessalyPasswordWindow"; }
  static HBRUSH background() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

  // Shows the prompt above `owner`, which is disabled meanwhile, and returns
  // once the prompt has closed; every message keeps being handled. False at
  // once when a prompt is already open.
  bool runModal(HWND owner, SubmitHandler onSubmit);

  // What 确认 and Enter do: hand the entry over, then close. After the third
  // wrong entry in a row the next one waits (PasswordBackoff): until then the
  // prompt stays open, says how long, and takes no entry.
  void submit();
  // Closes without submitting.
  void close();

  MaskedEdit& entryBox() { return entry_; }
  Button& confirmButton() { return confirm_; }
  Label& waitLabel() { return wait_; }
  PasswordBackoff& backoff() { return backoff_; }
  Label& titleLabel() { return title_; }

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void created();
  void releaseOwner();
  // The wait left, shown under the entry box; hidden once it is over.
  void showWait();
  // The entry box takes no paste: not from its menu, Ctrl+V, Shift+Insert nor
  // a WM_PASTE another program posts.
  static LRESULT CALLBACK entryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR data) noexcept;

  ShadowInfo& shadow_;
  SubmitHandler onSubmit_;
  HWND owner_ = nullptr;
  bool ownerDisabled_ = false;
  UniqueFont font_;
  WindowFrame frame_;  // 窗口EX1
  Label title_;        // 标签EX1
  MaskedEdit entry_;   // 编辑框EX1
  Button confirm_;     // 按钮EX1
  Label wait_;
  // Kept while the program runs: the prompt closes after every entry.
  PasswordBackoff backoff_;
};

}  // namespace tessaly
