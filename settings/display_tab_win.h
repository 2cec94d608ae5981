// The settings window's 显示 tab: the date line, night dimming, what the other
// monitors show (and 显示器…, the box with each monitor's own role), the
// battery switch, the leading zero, the colours and how much motion ends the
// clock, on a page of the window's tab control, in the window's style.
// DisplayTabLogic decides what each change stores.
#pragma once

#include <windows.h>

#include "settings/display_tab_logic.h"
#include "settings/monitor_window_win.h"
#include "ui/button_win.h"
#include "ui/check_box_win.h"
#include "ui/label_win.h"
#include "ui/slider_win.h"
#include "ui/text_edit_win.h"
#include "ui/toggle_switch_win.h"

namespace tessaly {

class DisplayTab final : private DisplayTabView {
 public:
  struct Controls {
    CheckBox dateBox;             // 显示日期
    CheckBox batteryBox;          // 电池时不启动
    CheckBox nightBox;            // 夜间调暗
    TextEdit nightStart;          // 夜间开始
    Label nightTo;                // 至
    TextEdit nightEnd;            // 夜间结束
    Label nightCaption;           // 夜间亮度
    Slider nightSlider;           // 夜间亮度, 10..100
    Label monitorsCaption;        // 其他显示器
    Label clockCaption;           // 时钟
    ToggleSwitch monitorsSwitch;  // off 时钟, on 黑屏
    Label blackCaption;           // 黑屏
    Button monitorsButton;        // 显示器…: each monitor's role, the main clock's
    CheckBox leadingZeroBox;      // 前导零
    Label schemeCaption;          // 配色
    Button schemeButton;          // 经典, 浅色, 红色, 自定义 in turn
    Button cardColourButton;      // 卡片颜色 of 自定义
    Button digitColourButton;     // 数字颜色 of 自定义
    Label sensitivityCaption;     // 退出灵敏度
    Button sensitivityButton;     // 低, 中, 高 in turn
  };

  DisplayTab(SettingsStore& store, AppSettings& settings, SettingsServices& services)
      : logic_(store, settings, *this, services), monitorWindow_(store, settings, services) {}

  // The controls on `page`, in `font`; places as for every page of the
  // window's tab control.
  void create(HWND page, HFONT font);
  // Shows what config.ini holds.
  void load() { logic_.load(); }
  // Set while the window goes: a focus lost then is no user's doing.
  void setClosing(bool closing) { closing_ = closing; }
  // Before the window goes (Alt+F4 too): a time typed is stored, or refused.
  void storeTimes() { logic_.storeTimes(); }

  Controls& controls() { return controls_; }
  // The box 显示器… opens; it closes before the settings window does.
  MonitorWindow& monitorWindow() { return monitorWindow_; }
  void closeMonitorWindow() { monitorWindow_.close(); }

 private:
  Control* controlOf(DisplayControl control);
  bool checked(DisplayControl control) override;
  void setChecked(DisplayControl control, bool checked) override;
  int position(DisplayControl control) override;
  void setPosition(DisplayControl control, int position) override;
  std::string text(DisplayControl control) override;
  void setText(DisplayControl control, std::string_view text) override;
  void setDisabled(DisplayControl control, bool disabled) override;
  std::optional<std::uint32_t> chooseColour(DisplayControl control, std::uint32_t initial) override;

  DisplayTabLogic logic_;
  Controls controls_;
  MonitorWindow monitorWindow_;
  bool closing_ = false;
  HWND page_ = nullptr;
  // The colour dialog's sixteen custom colours, kept while the window lives.
  COLORREF customColours_[16] = {};
};

}  // namespace tessaly
