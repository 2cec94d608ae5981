#include "settings/settings_window_win.h"

#include <shellapi.h>

#include <utility>

#include "base/dpi_win.h"
#include "base/log_win.h"
#include "base/message_box_win.h"
#include "base/pump_win.h"
#include "base/text_win.h"
#include "clock/clock_page_win.h"
#include "settings/autostart_win.h"
#include "version.h"
#include "ui/control_values_win.h"
#include "ui/dialog_keys_win.h"

namespace tessaly {

using C = SettingsControl;
using E = SettingsEvent;

bool PasswordEdit::notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS) {
    if (onFocusLost) onFocusLost();
    result = 0;
    return true;
  }
  return MaskedEdit::notified(message, wParam, lParam, result);
}

class SettingsWindow::SystemServices final : public SettingsServices {
 public:
  SystemServices(const SettingsWindow& window, std::function<void()> beginCapture)
      : window_(window), beginCapture_(std::move(beginCapture)) {}

  void patchClockPage(const AppSettings& settings) override { tessaly::patchClockPage(settings); }
  AutostartOutcome applyAutostart(bool enabled) override {
    return tessaly::applyAutostart(enabled);
  }
  void beginHotkeyCapture() override {
    if (beginCapture_) beginCapture_();
  }
  void showMessage(std::string_view text, std::string_view title) override {
    // Topmost: the clock may come up while the settings window is open.
    // Owned by the window: once the box closes the window has the keyboard
    // again, where a message about a control sends the user.
    showTopmostMessage(widen(text).c_str(), widen(title).c_str(), MB_OK | MB_TASKMODAL,
                       window_.exists() ? window_.hwnd() : nullptr);
  }

 private:
  const SettingsWindow& window_;
  std::function<void()> beginCapture_;
};

SettingsWindow::SettingsWindow(AppSettings& settings, SettingsStore& store,
                               std::function<void()> beginCapture)
    : ownServices_(std::make_unique<SystemServices>(*this, std::move(beginCapture))),
      services_(*ownServices_),
      store_(store),
      logic_(store, settings, *this, services_),
      displayTab_(store, settings, services_) {}

SettingsWindow::SettingsWindow(AppSettings& settings, SettingsStore& store,
                               SettingsServices& services)
    : services_(services),
      store_(store),
      logic_(store, settings, *this, services_),
      displayTab_(store, settings, services_) {}

SettingsWindow::~SettingsWindow() {
  if (exists()) close();
}

void SettingsWindow::open(HWND owner) {
  if (opening_) return;  // "设置" again during the opening wait
  if (exists()) {
    ShowWindow(hwnd(), IsIconic(hwnd()) ? SW_RESTORE : SW_SHOW);
    // The 显示器 box, while it is open, keeps the window disabled: it comes
    // to the front in its place.
    MonitorWindow& box = displayTab_.monitorWindow();
    SetForegroundWindow(box.exists() ? box.hwnd() : hwnd());
    return;
  }
  closing_ = false;
  owner = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
  {
    // Laid out by hand in 96-DPI pixels: DPI-unaware, Windows scales it as a
    // whole, and it is centred in the work area as that window sees it.
    const ThreadDpiAwareness unaware(ThreadDpiAwareness::unaware());
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int left = work.left + (work.right - work.left - kWidth) / 2;
    const int top = work.top + (work.bottom - work.top - kHeight) / 2;
    if (!createWindow(0, className(), WS_POPUP | WS_CLIPCHILDREN, left, top, kWidth, kHeight,
                      owner)) {
      return;
    }
  }
  // As a modal dialog box does: an owner disabled already (by another modal
  // window) is left as it is, and stays so.
  if (owner && !EnableWindow(owner, FALSE)) disabledOwner_ = owner;
  runOpeningSequence();
  if (!exists()) return;  // closed from inside the wait
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
}

// Hidden until the end, so that neither square corners nor the controls'
// values before loading ever show.
void SettingsWindow::runOpeningSequence() {
  opening_ = true;
  roundWindowRegion(hwnd(), kCornerEllipse, kCornerEllipse);
  waitPumpingMessages(kOpeningWaitMs);
  opening_ = false;
  if (!exists()) return;
  initShadowModule();
  shadowInfo_ = violetShadow();
  // Without a shadow the window opens all the same.
  attachShadow(hwnd(), &shadowInfo_);
  logic_.load();
  displayTab_.load();
  showHotkeyNote();
}

void SettingsWindow::close() {
  if (!exists()) return;
  // A time typed and never left is stored as if left, whichever way the
  // window closes.
  if (!closing_) displayTab_.storeTimes();
  closing_ = true;
  displayTab_.setClosing(true);
  // The 显示器 box first: it takes its shadow and gives the window its
  // keyboard back before the window goes.
  displayTab_.closeMonitorWindow();
  detachShadow(hwnd());
  shutdownShadowModule();
  // Before the window goes, so that the system hands the activation back to
  // the owner rather than to some other program.
  enableOwner();
  DestroyWindow(hwnd());
}

void SettingsWindow::enableOwner() {
  if (!disabledOwner_) return;
  EnableWindow(disabledOwner_, TRUE);
  disabledOwner_ = nullptr;
}

void SettingsWindow::createControls() {
  Controls& c = controls_;
  HWND window = hwnd();
  fonts_ = SettingsFonts::make();
  if (!closePicture_) closePicture_ = makeClosePicture(24);

  c.frame.create(window, {12, 4, 24, 24});
  c.title.create(window, {163, 6, 128, 26}, "设置", Label::Align::Centre);
  c.closeButton.create(window, {417, 5, 30, 30}, "");
  c.closeButton.setPicture(static_cast<HBITMAP>(closePicture_.get()));
  c.closeButton.setAccessibleName("关闭");
  c.tabs.create(window, {0, 39, 456, 160}, {"基础设置", "附加设置", "显示", "关于"});
  c.tabs.setAccessibleName("设置页");
  c.overlay.create(window, {48, 0, 40, 32}, false);
  c.capturePrompt.create(window, {119, 75, 217, 50}, "请按下按键", Label::Align::Centre, false);

  // The window's own children may overlap the overlay: none may paint over it.
  for (const Control* control : std::initializer_list<const Control*>{
           &c.frame, &c.title, &c.closeButton, &c.capturePrompt}) {
    SetWindowLongPtrW(control->hwnd(), GWL_STYLE,
                      GetWindowLongPtrW(control->hwnd(), GWL_STYLE) | WS_CLIPSIBLINGS);
  }

  auto at = TabControl::placeOnPage;
  HWND basic = c.tabs.page(0);
  c.autostartBox.create(basic, at({128, 18, 104, 26}), "开机自启");
  c.fullScreenBox.create(basic, at({264, 18, 104, 26}), "全屏免打扰");
  c.burnInBox.create(basic, at({376, 18, 72, 26}), "防烧屏");
  c.passwordBox.create(basic, at({128, 52, 128, 26}), "屏保退出密码");
  // No limit on the box: a limit would cut a pasted password without a word.
  // The logic refuses one longer than the prompt takes, and says so.
  c.passwordEdit.create(basic, at({264, 51, 176, 26}));
  c.brightnessCaption.create(basic, at({128, 88, 80, 26}), "屏保亮度");
  c.brightnessSlider.create(basic, at({216, 88, 224, 26}), kBrightnessRange.minimum,
                            kBrightnessRange.maximum);
  c.hourCaption.create(basic, at({128, 120, 80, 26}), "时间格式");
  c.hour12Caption.create(basic, at({226, 120, 72, 26}), "12小时");
  c.hourSwitch.create(basic, at({288, 120, 72, 26}));
  c.hour24Caption.create(basic, at({361, 120, 72, 26}), "24小时");
  // The caption beside the switch is 12小时, which it is when off.
  c.hourSwitch.setAccessibleName("时间格式：24小时");

  HWND extra = c.tabs.page(1);
  c.thresholdBox.create(extra, at({123, 26, 110, 26}), "自定义阈值");
  c.thresholdSlider.create(extra, at({256, 27, 176, 26}), kThresholdRange.minimum,
                           kThresholdRange.maximum);
  c.increaseButton.create(extra, at({120, 64, 56, 26}), "增加");
  c.decreaseButton.create(extra, at({184, 64, 56, 26}), "减小");
  c.thresholdLabel.create(extra, at({256, 64, 176, 26}), "");
  c.hotkeyButton.create(extra, at({120, 107, 120, 26}), "自定义热键");
  c.hotkeyCaption.create(extra, at({254, 107, 90, 26}), "当前热键：");
  c.hotkeyLabel.create(extra, at({349, 107, 83, 26}), "F11");
  c.hotkeyNote.create(extra, at({120, 136, 312, 20}), "");

  displayTab_.create(c.tabs.page(2), fonts_.text.get());

  HWND about = c.tabs.page(3);
  c.aboutName.create(about, at({216, 26, 118, 26}), "TESSALY");
  c.aboutLine.create(about, at({173, 74, 232, 25}), "一款简约的时钟屏保软件");
  c.creditLeft.create(about, at({162, 120, 112, 26}), "版本 " TESSALY_VERSION_TEXT);
  c.creditRight.create(about, at({294, 120, 112, 26}), "Tessaly 团队");
  c.openLogLink.create(about, at({360, 26, 72, 26}), "打开日志", Label::Align::Right);
  // What config.ini holds besides the settings of the other pages: whether a
  // 备用密码 opens the prompt too.
  c.backupLabel.create(about, at({162, 98, 192, 22}), "");
  c.backupClearButton.create(about, at({360, 97, 60, 22}), "清除");
  c.backupClearButton.setAccessibleName("清除备用密码");
  // Which config.ini the settings come from: the one beside the program or
  // the per-user copy. The row between the name and the line below has room
  // for one line; a long path loses its middle on screen (the file's name
  // stays), while the text and a screen reader keep it whole.
  const std::string configText = "配置文件：" + store_.fileInUse();
  c.configLabel.create(about, at({128, 52, 304, 20}), configText, Label::Align::Centre);
  SetWindowLongPtrW(c.configLabel.hwnd(), GWL_STYLE,
                    GetWindowLongPtrW(c.configLabel.hwnd(), GWL_STYLE) | SS_PATHELLIPSIS);
  c.configLabel.setAccessibleName(configText);

  for (Control* control : std::initializer_list<Control*>{
           &c.autostartBox,      &c.fullScreenBox,  &c.passwordBox,       &c.passwordEdit,
           &c.brightnessCaption, &c.hourCaption,    &c.hour12Caption,     &c.hour24Caption,
           &c.thresholdBox,      &c.increaseButton, &c.decreaseButton,    &c.thresholdLabel,
           &c.hotkeyButton,      &c.hotkeyCaption,  &c.hotkeyLabel,       &c.aboutLine,
           &c.creditLeft,        &c.creditRight,    &c.openLogLink,       &c.burnInBox,
           &c.hotkeyNote,        &c.backupLabel,    &c.backupClearButton, &c.configLabel}) {
    control->setFont(fonts_.text.get());
  }
  c.openLogLink.setColours(TabControl::kAccent, std::nullopt);
  c.title.setFont(fonts_.title.get());
  c.aboutName.setFont(fonts_.title.get());
  c.tabs.setFont(fonts_.tabs.get());
  c.capturePrompt.setFont(fonts_.prompt.get());
  // The prompt sits on the overlay: a box of its own keeps it readable.
  c.capturePrompt.setColours(TabControl::kAccent, RGB(250, 247, 255));
  connectEvents();
}

void SettingsWindow::connectEvents() {
  Controls& c = controls_;
  const std::pair<Control*, C> changes[] = {
      {&c.autostartBox, C::AutostartBox},         {&c.fullScreenBox, C::FullScreenBox},
      {&c.passwordBox, C::PasswordBox},           {&c.passwordEdit, C::PasswordEdit},
      {&c.brightnessSlider, C::BrightnessSlider}, {&c.hourSwitch, C::HourSwitch},
      {&c.thresholdBox, C::ThresholdBox},         {&c.thresholdSlider, C::ThresholdSlider},
  };
  for (const auto& [control, name] : changes) {
    control->onChange = [this, name = name] { logic_.handle(name, E::Changed); };
  }
  c.burnInBox.onChange = [this] { logic_.handle(C::BurnInBox, E::Changed); };
  const std::pair<Button*, C> clicks[] = {
      {&c.increaseButton, C::IncreaseButton},       {&c.decreaseButton, C::DecreaseButton},
      {&c.hotkeyButton, C::HotkeyButton},           {&c.closeButton, C::CloseButton},
      {&c.backupClearButton, C::BackupClearButton},
  };
  for (const auto& [button, name] : clicks) {
    button->onClick = [this, name = name] { logic_.handle(name, E::Clicked); };
  }
  c.passwordEdit.onFocusLost = [this] {
    if (!closing_) logic_.handle(C::PasswordEdit, E::FocusLost);
  };
  // The folder, not the file: it opens before anything was logged as well,
  // and shows tessaly.old.log beside it.
  c.openLogLink.onClick = [] {
    const std::wstring folder = logFolder();
    if (!folder.empty()) {
      ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
  };
}

void SettingsWindow::showCaptureOverlay() {
  if (!exists()) return;
  RECT client{};
  GetClientRect(hwnd(), &client);
  Controls& c = controls_;
  c.overlay.setBounds({0, 0, client.right, client.bottom});
  c.overlay.setVisible(true);
  c.overlay.raise();
  c.capturePrompt.setVisible(true);
  SetWindowPos(c.capturePrompt.hwnd(), HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Keys pressed for the capture must not also work a control of the window.
  SetFocus(c.overlay.hwnd());
}

void SettingsWindow::hideCaptureOverlay() {
  if (!exists()) return;
  // The keyboard goes back to the button the capture came from.
  if (GetFocus() == controls_.overlay.hwnd()) SetFocus(controls_.hotkeyButton.hwnd());
  controls_.overlay.setVisible(false);
  controls_.capturePrompt.setVisible(false);
}

void SettingsWindow::showHotkeyName(const std::string& name) {
  if (exists()) controls_.hotkeyLabel.setText(name);
}

void SettingsWindow::showHotkeyTaken(bool taken) {
  hotkeyTaken_ = taken;
  showHotkeyNote();
}

void SettingsWindow::showHotkeyNote() {
  if (!exists()) return;
  Label& note = controls_.hotkeyNote;
  if (hotkeyTaken_) {
    note.setColours(RGB(200, 30, 30), std::nullopt);
    note.setText(kHotkeyTakenNote);
  } else {
    note.setColours(RGB(110, 110, 120), std::nullopt);
    note.setText(kHotkeyEscNote);
  }
}

void SettingsWindow::tellCaptureRefused(const std::string& keyName) {
  if (exists()) services_.showMessage(keyName + std::string(kCaptureRefusedMessage), kMessageTitle);
}

LRESULT SettingsWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Control::route(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_CREATE:
      createControls();
      enableDialogKeys(hwnd());
      return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
      // The window itself has the keyboard until Tab reaches a control.
      if (handleDialogKey(hwnd(), message, wParam)) return 0;
      return defaultProc(message, wParam, lParam);
    case WM_CLOSE:
      // Alt+F4 and the like take the close button's way, shadow and all.
      logic_.handle(C::CloseButton, E::Clicked);
      return 0;
    case WM_DESTROY:
      closing_ = true;
      displayTab_.setClosing(true);
      enableOwner();
      return 0;
    default:
      return defaultProc(message, wParam, lParam);
  }
}

Control* SettingsWindow::controlOf(SettingsControl control) {
  Controls& c = controls_;
  switch (control) {
    case C::AutostartBox:
      return &c.autostartBox;
    case C::PasswordBox:
      return &c.passwordBox;
    case C::PasswordEdit:
      return &c.passwordEdit;
    case C::BrightnessSlider:
      return &c.brightnessSlider;
    case C::HourSwitch:
      return &c.hourSwitch;
    case C::ThresholdBox:
      return &c.thresholdBox;
    case C::ThresholdSlider:
      return &c.thresholdSlider;
    case C::IncreaseButton:
      return &c.increaseButton;
    case C::DecreaseButton:
      return &c.decreaseButton;
    case C::ThresholdLabel:
      return &c.thresholdLabel;
    case C::HotkeyButton:
      return &c.hotkeyButton;
    case C::HotkeyLabel:
      return &c.hotkeyLabel;
    case C::CloseButton:
      return &c.closeButton;
    case C::FullScreenBox:
      return &c.fullScreenBox;
    case C::BurnInBox:
      return &c.burnInBox;
    case C::BackupLabel:
      return &c.backupLabel;
    case C::BackupClearButton:
      return &c.backupClearButton;
  }
  return nullptr;
}

bool SettingsWindow::checked(SettingsControl control) {
  return checkedOf(controlOf(control));
}

void SettingsWindow::setChecked(SettingsControl control, bool checked) {
  setCheckedOf(controlOf(control), checked);
}

int SettingsWindow::position(SettingsControl control) {
  return positionOf(controlOf(control));
}

void SettingsWindow::setPosition(SettingsControl control, int position) {
  setPositionOf(controlOf(control), position);
}

void SettingsWindow::setSecondValue(SettingsControl control, int value) {
  if (auto* slider = dynamic_cast<Slider*>(controlOf(control))) slider->setSecondValue(value);
}

std::string SettingsWindow::text(SettingsControl control) {
  Control* c = controlOf(control);
  return c ? c->text() : std::string();
}

void SettingsWindow::setText(SettingsControl control, std::string_view text) {
  if (Control* c = controlOf(control)) c->setText(text);
}

void SettingsWindow::setDisabled(SettingsControl control, bool disabled) {
  if (Control* c = controlOf(control)) c->setDisabled(disabled);
}

void SettingsWindow::focus(SettingsControl control) {
  if (Control* c = controlOf(control)) SetFocus(c->hwnd());
}

}  // namespace tessaly
