/*
 * Builds the tab's controls on their page and joins them to logic_ in both directions. An event
 * goes out through a handler that names the control by its DisplayControl value; logic_ comes back
 * through the private view methods, which find the control with controlOf and read or set it.
 * create also keeps the page handle, from which the monitor box and the colour dialog get their
 * owner window, so it has to run before either can open.
 */
#include "settings/display_tab_win.h"

#include <commdlg.h>

#include <initializer_list>

#include "ui/tab_control_win.h"
#include "ui/control_values_win.h"

namespace tessaly {

using D = DisplayControl;

// The handlers set here capture this, so the tab has to stay at one address for as long as its
// controls can raise events.
void DisplayTab::create(HWND page, HFONT font) {
  Controls& c = controls_;
  auto at = TabControl::placeOnPage;
  page_ = page;
  // Five rows of 26 pixels, 30 apart, in the page's 160.
  c.dateBox.create(page, at({128, 6, 96, 26}), "显示日期");
  c.leadingZeroBox.create(page, at({228, 6, 80, 26}), "前导零");
  c.batteryBox.create(page, at({312, 6, 128, 26}), "电池时不启动");
  c.nightBox.create(page, at({128, 36, 104, 26}), "夜间调暗");
  // The time boxes are 24 high and start one pixel lower, which centres them in the row: 37 to 61
  // within 36 to 62.
  c.nightStart.create(page, at({240, 37, 64, 24}), 5);
  c.nightTo.create(page, at({310, 36, 24, 26}), "至", Label::Align::Centre);
  c.nightEnd.create(page, at({340, 37, 64, 24}), 5);
  c.nightCaption.create(page, at({128, 66, 80, 26}), "夜间亮度");
  c.nightSlider.create(page, at({216, 66, 224, 26}), kNightBrightnessRange.minimum,
                       kNightBrightnessRange.maximum);
  c.monitorsCaption.create(page, at({128, 96, 80, 26}), "其他显示器");
  c.clockCaption.create(page, at({210, 96, 32, 26}), "时钟", Label::Align::Centre);
  c.monitorsSwitch.create(page, at({242, 96, 48, 26}));
  c.blackCaption.create(page, at({290, 96, 32, 26}), "黑屏", Label::Align::Centre);
  c.monitorsButton.create(page, at({352, 96, 84, 26}), "显示器…");
  c.schemeCaption.create(page, at({128, 126, 36, 26}), "配色");
  c.schemeButton.create(page, at({166, 126, 56, 26}), "经典");
  c.cardColourButton.create(page, at({226, 126, 40, 26}), "卡片");
  c.digitColourButton.create(page, at({268, 126, 40, 26}), "数字");
  c.sensitivityCaption.create(page, at({316, 126, 80, 26}), "退出灵敏度");
  c.sensitivityButton.create(page, at({398, 126, 40, 26}), "中");
  // The captions beside these are not their names: 夜间调暗 and 至 for the
  // times, 时钟 (what the switch means when off) for the switch.
  c.nightStart.setAccessibleName("夜间开始");
  c.nightEnd.setAccessibleName("夜间结束");
  c.monitorsSwitch.setAccessibleName("其他显示器：黑屏");
  for (Control* control : std::initializer_list<Control*>{
           &c.dateBox, &c.batteryBox, &c.nightBox, &c.nightStart, &c.nightTo, &c.nightEnd,
           &c.nightCaption, &c.monitorsCaption, &c.clockCaption, &c.blackCaption, &c.leadingZeroBox,
           &c.monitorsButton, &c.schemeCaption, &c.schemeButton, &c.cardColourButton,
           &c.digitColourButton, &c.sensitivityCaption, &c.sensitivityButton}) {
    control->setFont(font);
  }
  for (const auto& [button, name] : {std::pair{&c.schemeButton, D::SchemeButton},
                                     std::pair{&c.cardColourButton, D::CardColourButton},
                                     std::pair{&c.digitColourButton, D::DigitColourButton},
                                     std::pair{&c.sensitivityButton, D::SensitivityButton}}) {
    // The capture copies the enum value, because the loop's binding is gone by the time a click
    // comes.
    button->onClick = [this, name = name] { logic_.clicked(name); };
  }
  // The monitors as they are now, measured at each opening.
  c.monitorsButton.onClick = [this] {
    monitorWindow_.open(GetAncestor(page_, GA_ROOT), measuredMonitors());
  };
  const std::pair<Control*, D> changes[] = {
      {&c.dateBox, D::DateBox},
      {&c.batteryBox, D::BatteryBox},
      {&c.nightBox, D::NightBox},
      {&c.nightSlider, D::NightSlider},
      {&c.monitorsSwitch, D::OtherMonitorsSwitch},
      {&c.leadingZeroBox, D::LeadingZeroBox},
  };
  for (const auto& [control, name] : changes) {
    control->onChange = [this, name = name] { logic_.changed(name); };
  }
  for (const auto& [edit, name] :
       {std::pair{&c.nightStart, D::NightStartEdit}, std::pair{&c.nightEnd, D::NightEndEdit}}) {
    // closing_ is read when the event comes, not when the handler is made, so setClosing takes
    // effect at any time after create.
    edit->onFocusLost = [this, name = name] {
      if (!closing_) logic_.focusLost(name);
    };
    // Enter takes the same path as leaving the box, so one typed time can pass through focusLost
    // twice.
    edit->onEnter = [this, name = name] { logic_.focusLost(name); };
  }
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// DisplayControl grows. A value outside the enum falls through to nullptr, which text, setText and
// setDisabled test for.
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
    case D::LeadingZeroBox:
      return &c.leadingZeroBox;
    case D::SchemeButton:
      return &c.schemeButton;
    case D::CardColourButton:
      return &c.cardColourButton;
    case D::DigitColourButton:
      return &c.digitColourButton;
    case D::SensitivityButton:
      return &c.sensitivityButton;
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

namespace tessaly {

// Both colour buttons share this one dialog, so the control is not looked at. The call blocks
// until the dialog closes.
std::optional<std::uint32_t> DisplayTab::chooseColour(DisplayControl /*control*/,
                                                      std::uint32_t initial) {
  // COLORREF is 0x00BBGGRR; the settings keep 0xRRGGBB.
  auto swap = [](std::uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); };
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = GetAncestor(page_, GA_ROOT);
  // Swapping is its own inverse, so one lambda serves both ways: 0x112233 becomes 0x332211, and
  // 0x332211 becomes 0x112233 again.
  choose.rgbResult = swap(initial);
  // The dialog reads and writes sixteen entries through this pointer; as a member, the array
  // carries the user's custom colours over to the next call.
  choose.lpCustColors = customColours_;
  // Without CC_RGBINIT the dialog would ignore rgbResult and not start from the initial colour.
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  // ChooseColorW returns FALSE for a cancel and for an error alike, so a dialog that could not
  // open also counts as no choice.
  if (!ChooseColorW(&choose)) return std::nullopt;
  return swap(choose.rgbResult);
}

}  // namespace tessaly
