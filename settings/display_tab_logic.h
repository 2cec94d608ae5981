// What the settings window's 显示 tab does, apart from drawing it: the values
// its controls show when the window opens and what each change stores. Like
// the other tabs it writes config.ini at once and updates the in-memory
// settings; the clock page is patched for what it shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "config/settings_store.h"
#include "settings/settings_window_logic.h"

namespace tessaly {

enum class DisplayControl {
  DateBox,              // 显示日期
  BatteryBox,           // 电池时不启动
  NightBox,             // 夜间调暗
  NightStartEdit,       // 夜间开始, HH:MM
  NightEndEdit,         // 夜间结束, HH:MM
  NightSlider,          // 夜间亮度
  OtherMonitorsSwitch,  // 其他显示器: off 时钟, on 黑屏
  LeadingZeroBox,       // 前导零
  SchemeButton,         // 配色: shows the scheme, a click takes the next
  CardColourButton,     // 卡片颜色, for 自定义: the system's colour dialog
  DigitColourButton,    // 数字颜色, likewise
  SensitivityButton,    // 退出灵敏度: shows 低, 中 or 高, a click takes the next
};

inline constexpr SliderRange kNightBrightnessRange{kMinNightBrightness, kMaxNightBrightness};
inline constexpr std::string_view kNightTimeMessage = "夜间时间须为 HH:MM，从 00:00 到 23:59。";

class DisplayTabView {
 public:
  virtual ~DisplayTabView() = default;
  virtual bool checked(DisplayControl control) = 0;
  virtual void setChecked(DisplayControl control, bool checked) = 0;
  virtual int position(DisplayControl control) = 0;
  virtual void setPosition(DisplayControl control, int position) = 0;
  virtual std::string text(DisplayControl control) = 0;
  virtual void setText(DisplayControl control, std::string_view text) = 0;
  virtual void setDisabled(DisplayControl control, bool disabled) = 0;
  // The colour the user picks for `control`, starting from `initial`
  // (0xRRGGBB); nothing when the choice is cancelled.
  virtual std::optional<std::uint32_t> chooseColour(DisplayControl control,
                                                    std::uint32_t initial) = 0;
};

class DisplayTabLogic {
 public:
  DisplayTabLogic(SettingsStore& store, AppSettings& settings, DisplayTabView& view,
                  SettingsServices& services)
      : store_(store), settings_(settings), view_(view), services_(services) {}

  // Reads the tab's keys from config.ini into memory and into the controls,
  // so that they show what the file holds.
  void load();
  // A check box, the switch or the slider changed. A change the file refuses
  // is undone, in memory and on the controls, with a message, as on the
  // other tabs.
  void changed(DisplayControl control);
  // A button was clicked: the next 配色 or 退出灵敏度, or a custom colour.
  void clicked(DisplayControl control);
  // A time box lost the keyboard focus: a time of day is stored as HH:MM;
  // any other text is refused with a message and the box shows the stored
  // time again.
  void focusLost(DisplayControl control);
  // The window is closing: each time box is stored or refused as when left.
  void storeTimes();

 private:
  void enableNightControls();
  void showFace();
  void store(DisplayControl control);
  void storeTime(DisplayControl control);
  // Runs `change`; when the file refused a write meanwhile, undoes it.
  template <typename Change>
  void refusedUndone(Change change);

  SettingsStore& store_;
  AppSettings& settings_;
  DisplayTabView& view_;
  SettingsServices& services_;
  // The refusal's message is up: the focus it takes is no new edit.
  bool refusing_ = false;
};

}  // namespace tessaly
