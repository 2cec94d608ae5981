#include "settings/display_tab_win.h"

#include <initializer_list>

#include "ui/tab_control_win.h"
#include "ui/control_values_win.h"

namespace tessaly {

using D = DisplayControl;

void DisplayTab::create(HWND page, HFONT font) {
  Controls& c = controls_;
  auto at = TabControl::placeOnPage;
  c.dateBox.create(page, at({128, 14, 104, 26}), "显示日期");
  c.batteryBox.create(page, at({264, 14, 128, 26}), "电池时不启动");
  c.nightBox.create(page, at({128, 48, 104, 26}), "夜间调暗");
  c.nightStart.create(page, at({240, 49, 64, 24}), 5);
  c.nightTo.create(page, at({310, 48, 24, 26}), "至", Label::Align::Centre);
  c.nightEnd.create(page, at({340, 49, 64, 24}), 5);
  c.nightCaption.create(page, at({128, 84, 80, 26}), "夜间亮度");
  c.nightSlider.create(page, at({216, 84, 224, 26}), kNightBrightnessRange.minimum,
                       kNightBrightnessRange.maximum);
  c.monitorsCaption.create(page, at({128, 118, 96, 26}), "其他显示器");
  c.clockCaption.create(page, at({234, 118, 48, 26}), "时钟");
  c.monitorsSwitch.create(page, at({288, 118, 72, 26}));
  c.blackCaption.create(page, at({368, 118, 48, 26}), "黑屏");
  // The captions beside these are not their names: 夜间调暗 and 至 for the
  // times, 时钟 (what the switch means when off) for the switch.
  c.nightStart.setAccessibleName("夜间开始");
  c.nightEnd.setAccessibleName("夜间结束");
  c.monitorsSwitch.setAccessibleName("其他显示器：黑屏");
  for (Control* control : std::initializer_list<Control*>{
           &c.dateBox, &c.batteryBox, &c.nightBox, &c.nightStart, &c.nightTo, &c.nightEnd,
           &c.nightCaption, &c.monitorsCaption, &c.clockCaption, &c.blackCaption}) {
    control->setFont(font);
  }
  const std::pair<Control*, D> changes[] = {
      {&c.dateBox, D::DateBox},
      {&c.batteryBox, D::BatteryBox},
      {&c.nightBox, D::NightBox},
      {&c.nightSlider, D::NightSlider},
      {&c.monitorsSwitch, D::OtherMonitorsSwitch},
  };
  for (const auto& [control, name] : changes) {
    control->onChange = [this, name = name] { logic_.changed(name); };
  }
  for (const auto& [edit, name] :
       {std::pair{&c.nightStart, D::NightStartEdit}, std::pair{&c.nightEnd, D::NightEndEdit}}) {
    edit->onFocusLost = [this, name = name] {
      if (!closing_) logic_.focusLost(name);
    };
    edit->onEnter = [this, name = name] { logic_.focusLost(name); };
  }
}

Control* DisplayTab::controlOf(DisplayControl control) {
  Controls& c = controls_;
  switch (control) {
    case D::DateBox:
      return &c.dateBox;
    case D::BatteryBox:
      return &c.batteryBox;
    case D::NightBox:
      return &c.nightBox;
    case D::NightStartEdit:
      return &c.nightStart;
    case D::NightEndEdit:
      return &c.nightEnd;
    case D::NightSlider:
      return &c.nightSlider;
    case D::OtherMonitorsSwitch:
      return &c.monitorsSwitch;
  }
  return nullptr;
}

bool DisplayTab::checked(DisplayControl control) {
  return checkedOf(controlOf(control));
}

void DisplayTab::setChecked(DisplayControl control, bool checked) {
  setCheckedOf(controlOf(control), checked);
}

int DisplayTab::position(DisplayControl control) {
  return positionOf(controlOf(control));
}

void DisplayTab::setPosition(DisplayControl control, int position) {
  setPositionOf(controlOf(control), position);
}

std::string DisplayTab::text(DisplayControl control) {
  Control* c = controlOf(control);
  return c ? c->text() : std::string();
}

void DisplayTab::setText(DisplayControl control, std::string_view text) {
  if (Control* c = controlOf(control)) c->setText(text);
}

void DisplayTab::setDisabled(DisplayControl control, bool disabled) {
  if (Control* c = controlOf(control)) c->setDisabled(disabled);
}

}  // namespace tessaly
