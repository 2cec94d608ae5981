/*
 * Keeps the display tab's controls, the settings in memory, the settings file and the clock page
 * in step. load() fills the controls from settings_; afterwards buttons arrive through clicked(),
 * boxes and the slider through changed(), and the two night time boxes through focusLost(), since
 * a half-typed time cannot be judged. changed() and focusLost() run their work inside
 * refusedUndone(), which puts everything back when the store refuses a write.
 */
#include "settings/display_tab_logic.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace tessaly {

using D = DisplayControl;

// Also run by refusedUndone() to put the controls back, so it must set each control whose value
// can change here.
void DisplayTabLogic::load() {
  store_.readViewExtras(settings_);
  view_.setChecked(D::DateBox, settings_.dateLine);
  view_.setChecked(D::BatteryBox, settings_.holdOnBattery);
  view_.setChecked(D::NightBox, settings_.nightDim);
  view_.setText(D::NightStartEdit, formatTimeOfDay(settings_.nightStart));
  view_.setText(D::NightEndEdit, formatTimeOfDay(settings_.nightEnd));
  view_.setPosition(D::NightSlider, settings_.nightBrightness);
  view_.setChecked(D::OtherMonitorsSwitch, settings_.otherMonitorsBlack);
  view_.setChecked(D::LeadingZeroBox, settings_.leadingZero);
  showFace();
  enableNightControls();
}

// The scheme and sensitivity buttons carry their current value as their text, so this runs after
// each change to either. The two colour buttons can be used only under the custom scheme.
void DisplayTabLogic::showFace() {
  view_.setText(D::SchemeButton, formatColourScheme(settings_.colourScheme));
  view_.setText(D::SensitivityButton, formatExitSensitivity(settings_.exitSensitivity));
  const bool custom = settings_.colourScheme == AppSettings::ColourScheme::kCustom;
  view_.setDisabled(D::CardColourButton, !custom);
  view_.setDisabled(D::DigitColourButton, !custom);
}

void DisplayTabLogic::clicked(DisplayControl control) {
  using Scheme = AppSettings::ColourScheme;
  using Level = AppSettings::ExitSensitivity;
  switch (control) {
    case D::SchemeButton: {
      static constexpr Scheme kOrder[] = {Scheme::kClassic, Scheme::kLight, Scheme::kRed,
                                          Scheme::kCustom};
      const auto at = std::find(std::begin(kOrder), std::end(kOrder), settings_.colourScheme);
      // From kCustom, the last entry, at + 1 reaches the end and the cycle returns to kClassic.
      const auto next = at + 1 >= std::end(kOrder) ? std::begin(kOrder) : at + 1;
      settings_.colourScheme = *next;
      store_.writeSetting(keys::kColourScheme, formatColourScheme(settings_.colourScheme));
      showFace();
      services_.patchClockPage(settings_);
      break;
    }
    case D::SensitivityButton: {
      // Cycles low, medium, high and back to low.
      const Level next = settings_.exitSensitivity == Level::kLow      ? Level::kMedium
                         : settings_.exitSensitivity == Level::kMedium ? Level::kHigh
                                                                       : Level::kLow;
      settings_.exitSensitivity = next;
      store_.writeSetting(keys::kExitSensitivity, formatExitSensitivity(next));
      showFace();
      break;
    }
    case D::CardColourButton:
    case D::DigitColourButton: {
      const bool card = control == D::CardColourButton;
      // A reference into settings_: the current colour is offered to the chooser, and the
      // assignment below changes the setting itself before the page is patched.
      std::uint32_t& colour = card ? settings_.cardColour : settings_.digitColour;
      const std::optional<std::uint32_t> chosen = view_.chooseColour(control, colour);
      // Nothing was chosen: setting, file and page stay as they are.
      if (!chosen) break;
      // Keeps the low 24 bits, so 0xFF123456 is stored as 0x123456.
      colour = *chosen & 0xFFFFFF;
      store_.writeSetting(card ? keys::kCardColour : keys::kDigitColour, formatColour(colour));
      services_.patchClockPage(settings_);
      break;
    }
    default:
      break;
  }
}

void DisplayTabLogic::enableNightControls() {
  for (D control : {D::NightStartEdit, D::NightEndEdit, D::NightSlider}) {
    view_.setDisabled(control, !settings_.nightDim);
  }
}

// Runs a change and detects failure by comparing the store's count of refused writes before and
// after, so the change itself need not report anything. On a refusal the whole settings copy
// returns first, because load() and the page patch both read settings_. The page is patched again
// since the change may already have shown it the new value. The message comes last, when the
// controls show the old values again.
template <typename Change>
void DisplayTabLogic::refusedUndone(Change change) {
  const unsigned refusedBefore = store_.refusedWrites();
  const AppSettings before = settings_;
  change();
  if (store_.refusedWrites() == refusedBefore) return;
  settings_ = before;
  load();
  services_.patchClockPage(settings_);
  services_.showMessage(kChangeNotStoredMessage, kMessageTitle);
}

void DisplayTabLogic::changed(DisplayControl control) {
  refusedUndone([&] { store(control); });
}

void DisplayTabLogic::store(DisplayControl control) {
  switch (control) {
    case D::DateBox:
      settings_.dateLine = view_.checked(D::DateBox);
      store_.writeSetting(keys::kDateLine, formatFlag(settings_.dateLine));
      services_.patchClockPage(settings_);
      break;
    case D::BatteryBox:
      settings_.holdOnBattery = view_.checked(D::BatteryBox);
      store_.writeSetting(keys::kHoldOnBattery, formatFlag(settings_.holdOnBattery));
      break;
    case D::NightBox:
      settings_.nightDim = view_.checked(D::NightBox);
      store_.writeSetting(keys::kNightDim, formatFlag(settings_.nightDim));
      enableNightControls();
      services_.patchClockPage(settings_);
      break;
    case D::NightSlider:
      // The clamped value, not the raw slider position, goes to the setting, the file and the
      // page.
      settings_.nightBrightness =
          std::clamp(view_.position(D::NightSlider), kMinNightBrightness, kMaxNightBrightness);
      store_.writeSetting(keys::kNightBrightness, std::to_string(settings_.nightBrightness));
      services_.patchClockPage(settings_);
      break;
    case D::OtherMonitorsSwitch:
      settings_.otherMonitorsBlack = view_.checked(D::OtherMonitorsSwitch);
      store_.writeSetting(keys::kOtherMonitors,
                          settings_.otherMonitorsBlack ? kOtherMonitorsBlack : kOtherMonitorsClock);
      break;
    case D::LeadingZeroBox:
      settings_.leadingZero = view_.checked(D::LeadingZeroBox);
      store_.writeSetting(keys::kLeadingZero, formatFlag(settings_.leadingZero));
      services_.patchClockPage(settings_);
      break;
    case D::NightStartEdit:
    case D::NightEndEdit:
      break;  // stored when the box is left
    default:
      break;  // the buttons: clicked()
  }
}

void DisplayTabLogic::focusLost(DisplayControl control) {
  // Showing the message in storeTime() can take the focus from the box and bring this call again
  // while refusing_ is set; without the check the same bad text would raise a second message.
  if (refusing_ || (control != D::NightStartEdit && control != D::NightEndEdit)) return;
  refusedUndone([&] { storeTime(control); });
}

// A box that still has the focus has not reported losing it, so this handles both boxes as if they
// had just been left.
void DisplayTabLogic::storeTimes() {
  focusLost(D::NightStartEdit);
  focusLost(D::NightEndEdit);
}

void DisplayTabLogic::storeTime(DisplayControl control) {
  const bool start = control == D::NightStartEdit;
  int& minutes = start ? settings_.nightStart : settings_.nightEnd;
  const std::optional<int> typed = parseTimeOfDay(view_.text(control));
  if (!typed) {
    refusing_ = true;
    services_.showMessage(kNightTimeMessage, kMessageTitle);
    refusing_ = false;
    // The rejected text gives way to the time still in force; setting and file were not touched.
    view_.setText(control, formatTimeOfDay(minutes));
    return;
  }
  const std::string text = formatTimeOfDay(*typed);
  // Shows the time in the form it is stored in, even when it was typed differently.
  view_.setText(control, text);
  // Both must agree: if the minutes match but the file lacks the key or spells the time
  // differently, it is written again.
  if (*typed == minutes &&
      store_.readSetting(start ? keys::kNightStart : keys::kNightEnd) == text) {
    return;  // nothing new: the file is left as it is
  }
  // Sets nightStart or nightEnd through the reference, so the patch below already carries the new
  // time.
  minutes = *typed;
  store_.writeSetting(start ? keys::kNightStart : keys::kNightEnd, text);
  services_.patchClockPage(settings_);
}

}  // namespace tessaly
