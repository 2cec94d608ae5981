// What the settings window does, apart from drawing it: the values its
// controls show when it opens and what each control's change stores. The
// window hands every user change to handle(); the logic reads and sets the
// controls through SettingsView, writes config.ini at once and updates the
// in-memory settings.
#pragma once

#include <string>
#include <string_view>

#include "config/settings_store.h"
#include "settings/autostart.h"

namespace tessaly {

// The controls the logic reads or sets, named after the window's layout.
enum class SettingsControl {
  AutostartBox,       // 选择框EX2
  PasswordBox,        // 选择框EX4
  PasswordEdit,       // 编辑框EX1
  BrightnessSlider,   // 滑块条EX2
  HourSwitch,         // 滑动按钮EX1
  ThresholdBox,       // 选择框EX6
  ThresholdSlider,    // 滑块条EX1
  IncreaseButton,     // 按钮EX4
  DecreaseButton,     // 按钮EX5
  ThresholdLabel,     // 标签EX1
  HotkeyButton,       // 按钮EX6
  HotkeyLabel,        // 标签EX8
  CloseButton,        // 按钮EX1
  FullScreenBox,      // the check box 全屏免打扰 beside 开机自启
  BurnInBox,          // the check box 防烧屏 beside 全屏免打扰
  BackupLabel,        // whether config.ini holds a 备用密码, never its text
  BackupClearButton,  // clears 备用密码
};

enum class SettingsEvent { Changed, Clicked, FocusLost };

struct SliderRange {
  int minimum;
  int maximum;
};
inline constexpr SliderRange kBrightnessRange{kBrightnessMin, kBrightnessMax};
inline constexpr SliderRange kThresholdRange{kThresholdMin, kThresholdMax};

inline constexpr std::string_view kMessageTitle = "信息：";
inline constexpr std::string_view kEmptyPasswordMessage = "密码不能为空";
inline constexpr std::string_view kSetPasswordFirstMessage = "请先设置屏保密码";
inline constexpr std::string_view kPasswordCharactersMessage = "密码含有无法保存的字符";
inline constexpr std::string_view kPasswordNotProtectedMessage =
    "密码无法加密保存，config.ini 中仍是原来的密码。";
// A password longer than kPasswordMaxLength (config/settings.h).
std::string passwordTooLongMessage();
// The hotkey's note under its button, and the refusal of a captured key.
inline constexpr std::string_view kHotkeyEscNote = "自定义热键时按 Esc 取消";
inline constexpr std::string_view kHotkeyTakenNote = "当前热键已被其他程序占用，没有生效";
inline constexpr std::string_view kCaptureRefusedMessage =
    " 已被其他程序占用，没有设为热键。当前热键不变。";
inline constexpr std::string_view kBackupSetText = "备用密码：已设置 ******";
inline constexpr std::string_view kBackupUnsetText = "备用密码：未设置";
inline constexpr std::string_view kChangeNotStoredMessage =
    "无法保存这项设置：config.ini 无法写入。各项仍显示文件中保存的设置。";
inline constexpr std::string_view kAutostartRefusedMessage =
    "无法开机自启：没有写入注册表启动项的权限。";
inline constexpr std::string_view kAutostartStuckMessage =
    "无法取消开机自启：没有修改注册表启动项的权限。";

class SettingsView {
 public:
  virtual ~SettingsView() = default;
  // A check box's tick or the switch's state.
  virtual bool checked(SettingsControl control) = 0;
  virtual void setChecked(SettingsControl control, bool checked) = 0;
  // A slider's position; the slider keeps it within its range.
  virtual int position(SettingsControl control) = 0;
  virtual void setPosition(SettingsControl control, int position) = 0;
  virtual void setSecondValue(SettingsControl control, int value) = 0;
  virtual std::string text(SettingsControl control) = 0;
  virtual void setText(SettingsControl control, std::string_view text) = 0;
  virtual void setDisabled(SettingsControl control, bool disabled) = 0;
  // The keyboard focus to the control.
  virtual void focus(SettingsControl control) = 0;
  // Takes the shadow away and destroys the window.
  virtual void close() = 0;
};

// What the window's changes reach beyond config.ini.
class SettingsServices {
 public:
  virtual ~SettingsServices() = default;
  virtual void patchClockPage(const AppSettings& settings) = 0;
  virtual AutostartOutcome applyAutostart(bool enabled) = 0;
  virtual void beginHotkeyCapture() = 0;
  // Task-modal and topmost, owned by the settings window while it is open,
  // one OK button.
  virtual void showMessage(std::string_view text, std::string_view title) = 0;
};

class SettingsWindowLogic {
 public:
  SettingsWindowLogic(SettingsStore& store, AppSettings& settings, SettingsView& view,
                      SettingsServices& services)
      : store_(store), settings_(settings), view_(view), services_(services) {}

  // Reads config.ini into the controls when the window opens. The three flags
  // go to their boxes only: the in-memory flags keep what the start-up load or
  // this window's handlers gave them. 全屏免打扰 goes to its box and to memory,
  // so the box always shows what the idle path does; 防烧屏 likewise, so the
  // page patched from memory shows what the box says.
  void load();

  // A user change; pairs without a handler are ignored. A change the file
  // refuses is undone, in memory and on the controls, with a message: a
  // control never shows a setting that is not in force.
  void handle(SettingsControl control, SettingsEvent event);

 private:
  struct Handler;
  static const Handler kHandlers[];

  void autostartChanged();
  void fullScreenBoxChanged();
  void burnInBoxChanged();
  void passwordBoxChanged();
  void passwordEdited();
  void passwordFocusLost();
  // The file holds a password the user chose: not empty, not the first-run
  // one, which every copy shares.
  bool ownPasswordStored();
  void brightnessChanged();
  void hourSwitchChanged();
  void thresholdBoxChanged();
  void thresholdSliderChanged();
  void increaseClicked() { stepThreshold(+1); }
  void decreaseClicked() { stepThreshold(-1); }
  void hotkeyClicked();
  void closeClicked();
  void backupClearClicked();
  void showBackup();

  void stepThreshold(int delta);
  void refuseChange(const AppSettings& before);
  void enableThresholdControls(bool enabled);
  // Shows the slider's position, read back, beside it; returns it.
  int showThreshold();

  SettingsStore& store_;
  AppSettings& settings_;
  SettingsView& view_;
  SettingsServices& services_;
  // The user emptied the password box; the file still holds the last password.
  bool passwordEmptied_ = false;
  // The empty-password message is up.
  bool checkingPassword_ = false;
  // The last password the file took; the box goes back to it when a typed one
  // cannot be stored.
  std::string lastGoodPassword_;
  // The box is being set back to it (its change handler runs again).
  bool restoringPassword_ = false;
  // A typed password's refusal is up.
  bool refusingPassword_ = false;
  // The failed protection was told once; told again after a success.
  bool protectFailureTold_ = false;
  // Where the settings are kept was told when the window first opened.
  bool noticeTold_ = false;
};

}  // namespace tessaly
