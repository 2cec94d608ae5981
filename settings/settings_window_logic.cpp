#include "settings/settings_window_logic.h"

#include <algorithm>
#include <string>

#include "screensaver/key_names.h"

namespace tessaly {

namespace {
// Characters as the edit control counts them: one UTF-16 unit each, two for
// a character beyond the basic plane (a four-byte UTF-8 sequence).
std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}
}  // namespace

std::string passwordTooLongMessage() {
  return "密码最长 " + std::to_string(kPasswordMaxLength) + " 个字符，这个密码没有保存。";
}

struct SettingsWindowLogic::Handler {
  SettingsControl control;
  SettingsEvent event;
  void (SettingsWindowLogic::*run)();
};

using C = SettingsControl;
using E = SettingsEvent;

const SettingsWindowLogic::Handler SettingsWindowLogic::kHandlers[] = {
    {C::AutostartBox, E::Changed, &SettingsWindowLogic::autostartChanged},
    {C::FullScreenBox, E::Changed, &SettingsWindowLogic::fullScreenBoxChanged},
    {C::BurnInBox, E::Changed, &SettingsWindowLogic::burnInBoxChanged},
    {C::PasswordBox, E::Changed, &SettingsWindowLogic::passwordBoxChanged},
    {C::PasswordEdit, E::Changed, &SettingsWindowLogic::passwordEdited},
    {C::PasswordEdit, E::FocusLost, &SettingsWindowLogic::passwordFocusLost},
    {C::BrightnessSlider, E::Changed, &SettingsWindowLogic::brightnessChanged},
    {C::HourSwitch, E::Changed, &SettingsWindowLogic::hourSwitchChanged},
    {C::ThresholdBox, E::Changed, &SettingsWindowLogic::thresholdBoxChanged},
    {C::ThresholdSlider, E::Changed, &SettingsWindowLogic::thresholdSliderChanged},
    {C::IncreaseButton, E::Clicked, &SettingsWindowLogic::increaseClicked},
    {C::DecreaseButton, E::Clicked, &SettingsWindowLogic::decreaseClicked},
    {C::HotkeyButton, E::Clicked, &SettingsWindowLogic::hotkeyClicked},
    {C::CloseButton, E::Clicked, &SettingsWindowLogic::closeClicked},
    {C::BackupClearButton, E::Clicked, &SettingsWindowLogic::backupClearClicked},
};

void SettingsWindowLogic::handle(SettingsControl control, SettingsEvent event) {
  for (const Handler& h : kHandlers) {
    if (h.control == control && h.event == event) {
      const unsigned refusedBefore = store_.refusedWrites();
      const AppSettings before = settings_;
      (this->*h.run)();
      if (store_.refusedWrites() != refusedBefore) refuseChange(before);
      return;
    }
  }
}

void SettingsWindowLogic::refuseChange(const AppSettings& before) {
  // Windows' start entry follows the file back, so the box says what happens
  // at the next logon.
  if (settings_.autostart != before.autostart) services_.applyAutostart(before.autostart);
  settings_ = before;
  // The controls go back to what the file holds; the password box's own
  // change handler stays out of it.
  restoringPassword_ = true;
  load();
  restoringPassword_ = false;
  services_.patchClockPage(settings_);
  services_.showMessage(kChangeNotStoredMessage, kMessageTitle);
}

void SettingsWindowLogic::load() {
  passwordEmptied_ = false;
  protectFailureTold_ = false;
  if (!noticeTold_) {
    noticeTold_ = true;
    const std::string notice = store_.fileNotice();
    if (!notice.empty()) services_.showMessage(notice, kMessageTitle);
  }
  view_.setChecked(C::AutostartBox, parseFlag(store_.readSetting(keys::kAutostart)));
  settings_.fullScreenDoNotDisturb =
      parseFlag(store_.readSetting(keys::kFullScreenDoNotDisturb, kTrue));
  view_.setChecked(C::FullScreenBox, settings_.fullScreenDoNotDisturb);
  settings_.burnInDrift = parseFlag(store_.readSetting(keys::kBurnInDrift, kFalse));
  view_.setChecked(C::BurnInBox, settings_.burnInDrift);
  const bool passwordEnabled = parseFlag(store_.readSetting(keys::kPasswordEnabled));
  view_.setChecked(C::PasswordBox, passwordEnabled);
  view_.setDisabled(C::PasswordEdit, !passwordEnabled);
  const bool thresholdEnabled = parseFlag(store_.readSetting(keys::kCustomThresholdEnabled));
  view_.setChecked(C::ThresholdBox, thresholdEnabled);
  enableThresholdControls(thresholdEnabled);

  settings_.customThreshold = thresholdInForce(store_.readSetting(keys::kCustomThreshold));
  view_.setPosition(C::ThresholdSlider, settings_.customThreshold);
  showThreshold();
  settings_.password = store_.readPassword();
  lastGoodPassword_ = settings_.password;
  settings_.hotkeyVk = hotkeyInForce(store_.readSetting(keys::kHotkey));
  settings_.brightness = brightnessInForce(store_.readSetting(keys::kBrightness));
  settings_.hourMode = store_.readSetting(keys::kHourMode, kHour12);

  view_.setText(C::PasswordEdit, settings_.password);
  view_.setText(C::HotkeyLabel, keyDisplayName(settings_.hotkeyVk));
  view_.setPosition(C::BrightnessSlider, settings_.brightness);
  view_.setChecked(C::HourSwitch, settings_.hourMode != kHour12);
  showBackup();
}

// A 备用密码 opens the prompt as the password does. One that came with a
// copied config.ini is one the owner may never have set: the window says
// that there is one, never what it is, and clears it on request.
void SettingsWindowLogic::showBackup() {
  const bool set = !store_.readSetting(keys::kBackupPassword, "").empty();
  view_.setText(C::BackupLabel, set ? kBackupSetText : kBackupUnsetText);
  view_.setDisabled(C::BackupClearButton, !set);
}

void SettingsWindowLogic::backupClearClicked() {
  store_.writeSetting(keys::kBackupPassword, "");
  showBackup();
}

void SettingsWindowLogic::autostartChanged() {
  settings_.autostart = view_.checked(C::AutostartBox);
  // The box and the file end up saying what Windows will do at the next logon.
  switch (services_.applyAutostart(settings_.autostart)) {
    case AutostartOutcome::NotRegistered:
      services_.showMessage(kAutostartRefusedMessage, kMessageTitle);
      settings_.autostart = false;
      view_.setChecked(C::AutostartBox, false);
      break;
    case AutostartOutcome::NotRemoved:
      services_.showMessage(kAutostartStuckMessage, kMessageTitle);
      settings_.autostart = true;
      view_.setChecked(C::AutostartBox, true);
      break;
    default:
      break;
  }
  store_.writeSetting(keys::kAutostart, formatFlag(settings_.autostart));
}

void SettingsWindowLogic::fullScreenBoxChanged() {
  settings_.fullScreenDoNotDisturb = view_.checked(C::FullScreenBox);
  store_.writeSetting(keys::kFullScreenDoNotDisturb, formatFlag(settings_.fullScreenDoNotDisturb));
}

// The clock page carries the switch, so the next entry shows the change.
void SettingsWindowLogic::burnInBoxChanged() {
  settings_.burnInDrift = view_.checked(C::BurnInBox);
  store_.writeSetting(keys::kBurnInDrift, formatFlag(settings_.burnInDrift));
  services_.patchClockPage(settings_);
}

void SettingsWindowLogic::passwordBoxChanged() {
  if (view_.checked(C::PasswordBox) && !ownPasswordStored()) {
    // Switched on with the first-run password, every clock would open to the
    // same well-known word: the switch stays off until the user has one.
    view_.setChecked(C::PasswordBox, false);
    view_.setDisabled(C::PasswordEdit, false);
    services_.showMessage(kSetPasswordFirstMessage, kMessageTitle);
    view_.focus(C::PasswordEdit);
    return;
  }
  settings_.passwordEnabled = view_.checked(C::PasswordBox);
  view_.setDisabled(C::PasswordEdit, !settings_.passwordEnabled);
  store_.writeSetting(keys::kPasswordEnabled, formatFlag(settings_.passwordEnabled));
}

// The prompt reads the file when it opens, so the in-memory password stays.
// An emptied box is never written: until the focus leaves or the window
// closes, the file keeps the last password typed, so a killed process or an
// ended session never leaves an empty one behind.
void SettingsWindowLogic::passwordEdited() {
  // While a refusal is up, the rest of what was typed (the second half of a
  // character beyond the basic plane) is refused with it: one message.
  if (restoringPassword_ || refusingPassword_) return;
  const std::string text = view_.text(C::PasswordEdit);
  passwordEmptied_ = text.empty();
  if (passwordEmptied_) return;
  const bool tooLong = utf16Length(text) > kPasswordMaxLength;
  if (tooLong || !store_.holdsExactly(text)) {
    // Stored as its best fit, "密码😀" would be opened by "密码?"; cut, a long
    // one would not be the password the user goes on to type at the prompt.
    refusingPassword_ = true;
    services_.showMessage(
        tooLong ? passwordTooLongMessage() : std::string(kPasswordCharactersMessage),
        kMessageTitle);
    refusingPassword_ = false;
    restoringPassword_ = true;
    view_.setText(C::PasswordEdit, lastGoodPassword_);
    restoringPassword_ = false;
    return;
  }
  const unsigned refusedBefore = store_.refusedWrites();
  if (store_.writePassword(text)) {
    lastGoodPassword_ = text;
    protectFailureTold_ = false;
  } else if (!protectFailureTold_ && store_.refusedWrites() == refusedBefore) {
    // The file keeps the password it had: an empty or clear one would open
    // the prompt to anyone.
    protectFailureTold_ = true;
    services_.showMessage(kPasswordNotProtectedMessage, kMessageTitle);
  }
}

void SettingsWindowLogic::passwordFocusLost() {
  // The message box takes the focus from the box while it is up.
  if (checkingPassword_ || !view_.text(C::PasswordEdit).empty()) return;
  checkingPassword_ = true;
  services_.showMessage(kEmptyPasswordMessage, kMessageTitle);
  // The file still holds the last password: the box shows it again, and
  // never the first-run one every copy shares.
  restoringPassword_ = true;
  view_.setText(C::PasswordEdit, lastGoodPassword_);
  restoringPassword_ = false;
  passwordEmptied_ = false;
  checkingPassword_ = false;
}

bool SettingsWindowLogic::ownPasswordStored() {
  const std::string stored = store_.readPassword();
  return !stored.empty() && stored != kDefaultPassword;
}

void SettingsWindowLogic::brightnessChanged() {
  settings_.brightness = view_.position(C::BrightnessSlider);
  store_.writeSetting(keys::kBrightness, std::to_string(settings_.brightness));
  services_.patchClockPage(settings_);
}

void SettingsWindowLogic::hourSwitchChanged() {
  settings_.hourMode = view_.checked(C::HourSwitch) ? kHour24 : kHour12;
  store_.writeSetting(keys::kHourMode, settings_.hourMode);
  services_.patchClockPage(settings_);
}

void SettingsWindowLogic::thresholdBoxChanged() {
  if (view_.checked(C::ThresholdBox)) {
    settings_.customThresholdEnabled = true;
    enableThresholdControls(true);
    settings_.customThreshold = thresholdInForce(store_.readSetting(keys::kCustomThreshold));
    view_.setPosition(C::ThresholdSlider, settings_.customThreshold);
    showThreshold();
    view_.setSecondValue(C::ThresholdSlider, settings_.customThreshold);
    store_.writeSetting(keys::kCustomThresholdEnabled, kTrue);
  } else {
    settings_.customThresholdEnabled = false;
    enableThresholdControls(false);
    store_.writeSetting(keys::kCustomThresholdEnabled, kFalse);
  }
}

void SettingsWindowLogic::thresholdSliderChanged() {
  settings_.customThreshold = showThreshold();
  store_.writeSetting(keys::kCustomThreshold, std::to_string(settings_.customThreshold));
}

// The step buttons have no bounds of their own: the value stored is what the
// slider holds after the step, and the slider stays within its range.
void SettingsWindowLogic::stepThreshold(int delta) {
  const int wanted = view_.position(C::ThresholdSlider) + delta;
  view_.setPosition(C::ThresholdSlider,
                    std::clamp(wanted, kThresholdRange.minimum, kThresholdRange.maximum));
  thresholdSliderChanged();
}

void SettingsWindowLogic::hotkeyClicked() {
  services_.beginHotkeyCapture();
}

// Every way of closing passes the empty-password check first, as a focus
// change would. A box that opened empty (屏保密码 missing) and was left
// alone is the file's own state and stays as it is.
void SettingsWindowLogic::closeClicked() {
  if (passwordEmptied_) passwordFocusLost();
  view_.close();
}

void SettingsWindowLogic::enableThresholdControls(bool enabled) {
  for (C control : {C::ThresholdSlider, C::IncreaseButton, C::DecreaseButton}) {
    view_.setDisabled(control, !enabled);
  }
}

int SettingsWindowLogic::showThreshold() {
  const int position = view_.position(C::ThresholdSlider);
  view_.setText(C::ThresholdLabel, std::to_string(position) + "秒");
  return position;
}

}  // namespace tessaly
