// SettingsWindow: the small borderless window (class and caption "设置窗口")
// where the user changes the settings. Every change is stored at once by
// SettingsWindowLogic; this class builds the controls, runs the opening
// sequence and shows the hotkey capture overlay.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "base/handles_win.h"
#include "config/settings_store.h"
#include "effects/shadow_win.h"
#include "screensaver/hotkey_capture_view.h"
#include "settings/settings_fonts_win.h"
#include "settings/display_tab_win.h"
#include "settings/settings_window_logic.h"
#include "ui/button_win.h"
#include "ui/check_box_win.h"
#include "ui/filter_overlay_win.h"
#include "ui/label_win.h"
#include "ui/link_label_win.h"
#include "ui/masked_edit_win.h"
#include "ui/slider_win.h"
#include "ui/tab_control_win.h"
#include "ui/toggle_switch_win.h"
#include "ui/window_frame_win.h"
#include "ui/window_win.h"

namespace tessaly {

// The masked edit box, also reporting when it loses the keyboard focus.
class PasswordEdit : public MaskedEdit {
 public:
  std::function<void()> onFocusLost;

 protected:
  bool notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

class SettingsWindow : public Window<SettingsWindow>,
                       public HotkeyCaptureView,
                       private SettingsView {
 public:
  static constexpr int kWidth = 455;
  static constexpr int kHeight = 200;
  static constexpr int kCornerEllipse = 15;
  static constexpr int kOpeningWaitMs = 50;

  // The controls by their layout names. Page controls are children of their
  // page; the layout gives their places relative to the tab control.
  struct Controls {
    WindowFrame frame;          // 窗口EX1
    Label title;                // 标签EX2
    Button closeButton;         // 按钮EX1
    TabControl tabs;            // 选择夹EX1
    FilterOverlay overlay;      // 滤镜EX1
    Label capturePrompt;        // 标签EX9
    CheckBox autostartBox;      // 选择框EX2
    CheckBox fullScreenBox;     // 全屏免打扰
    CheckBox burnInBox;         // 防烧屏
    CheckBox passwordBox;       // 选择框EX4
    PasswordEdit passwordEdit;  // 编辑框EX1
    Label brightnessCaption;    // 标签EX10
    Slider brightnessSlider;    // 滑块条EX2
    Label hourCaption;          // 标签EX11
    Label hour12Caption;        // 标签EX12
    ToggleSwitch hourSwitch;    // 滑动按钮EX1
    Label hour24Caption;        // 标签EX13
    Label backupLabel;          // 备用密码：已设置 / 未设置
    Button backupClearButton;   // 清除
    CheckBox thresholdBox;      // 选择框EX6
    Slider thresholdSlider;     // 滑块条EX1
    Button increaseButton;      // 按钮EX4
    Button decreaseButton;      // 按钮EX5
    Label thresholdLabel;       // 标签EX1
    Button hotkeyButton;        // 按钮EX6
    Label hotkeyCaption;        // 标签EX7
    Label hotkeyLabel;          // 标签EX8
    Label hotkeyNote;           // under the hotkey button: Esc, or the key is taken
    Label aboutName;            // 标签EX3
    Label aboutLine;            // 标签EX6
    Label creditLeft;           // 标签EX4
    Label creditRight;          // 标签EX5
    LinkLabel openLogLink;      // 打开日志: the folder of tessaly.log
    Label configLabel;          // 配置文件：the config.ini in use, elided in the middle
  };

  // The program's window: its changes reach the clock page, the registry and
  // message boxes, and `beginCapture` starts the hotkey capture.
  SettingsWindow(AppSettings& settings, SettingsStore& store, std::function<void()> beginCapture);
  // For tests: other services.
  SettingsWindow(AppSettings& settings, SettingsStore& store, SettingsServices& services);
  ~SettingsWindow() override;

  static const wchar_t* className() { return L"设置窗口"; }
  static HBRUSH background() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

  // Creates the window and runs its opening sequence, then shows it; when it
  // is open already, brings it to the front instead. With an `owner` (the
  // Screen Saver dialog's window, possibly another program's) the window is
  // owned by it and modal to it: the owner is disabled until the window
  // closes. A handle that names no window is taken as none.
  void open(HWND owner = nullptr);
  // The clock came up behind a password: the window closes at once with its
  // message boxes, as its close button would, asking nothing.
  void closeForGate() { close(); }

  // HotkeyCaptureView. Each does nothing while the window is not open.
  void showCaptureOverlay() override;
  void hideCaptureOverlay() override;
  void showHotkeyName(const std::string& name) override;
  void showHotkeyTaken(bool taken) override;
  void tellCaptureRefused(const std::string& keyName) override;

  Controls& controls() { return controls_; }
  // The 显示 tab, between 附加设置 and 关于.
  DisplayTab& displayTab() { return displayTab_; }
  const ShadowInfo& shadowInfo() const { return shadowInfo_; }

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  class SystemServices;

  void createControls();
  void connectEvents();
  void runOpeningSequence();
  Control* controlOf(SettingsControl control);

  // SettingsView
  bool checked(SettingsControl control) override;
  void setChecked(SettingsControl control, bool checked) override;
  int position(SettingsControl control) override;
  void setPosition(SettingsControl control, int position) override;
  void setSecondValue(SettingsControl control, int value) override;
  std::string text(SettingsControl control) override;
  void setText(SettingsControl control, std::string_view text) override;
  void setDisabled(SettingsControl control, bool disabled) override;
  void focus(SettingsControl control) override;
  void close() override;

  std::unique_ptr<SettingsServices> ownServices_;
  SettingsServices& services_;
  SettingsStore& store_;
  SettingsWindowLogic logic_;
  DisplayTab displayTab_;
  ShadowInfo shadowInfo_{};
  Controls controls_;
  SettingsFonts fonts_;
  UniqueGdiObject closePicture_;
  bool opening_ = false;
  // Another program holds the hotkey's key, as the last registration found.
  bool hotkeyTaken_ = false;
  void showHotkeyNote();
  // Set once the window is going: a focus change then is no user's doing.
  bool closing_ = false;
  // The owner this window disabled, to be enabled again as it closes.
  HWND disabledOwner_ = nullptr;
  void enableOwner();
};

}  // namespace tessaly
