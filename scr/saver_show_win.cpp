#include "scr/saver_show_win.h"

#include "app/paths_win.h"
#include "clock/clock_page_win.h"
#include "clock/page_address.h"
#include "clock/page_watch.h"
#include "clock/webview_host_win.h"
#include "config/config_file_win.h"
#include "config/settings_store.h"
#include "base/dpi_win.h"
#include "display/display_win.h"
#include "display/monitor_roles.h"
#include "base/log_win.h"
#include "base/pump_win.h"
#include "base/text_win.h"

namespace tessaly {

namespace {

constexpr char kProfileName[] = "test profile";

// The component would end the process with a message when it is missing; a
// screensaver shows the clock face instead.
bool webViewsPossible() {
  // kept: the component stays
  HMODULE component = LoadLibraryW(besideProgram(component::kFileName).c_str());
  return component && GetProcAddress(component, "edgeview_CheckRuntime") &&
         component::checkRuntime();
}

// The name of the desktop this run shows on ("Default" on the user's own;
// Windows runs a screensaver that locks on a desktop of its own); empty when
// it cannot be read.
std::string threadDesktopName() {
  const HDESK desktop = GetThreadDesktop(GetCurrentThreadId());  // not to be closed
  wchar_t name[256] = {};
  DWORD needed = 0;
  if (!desktop || !GetUserObjectInformationW(desktop, UOI_NAME, name,
                                             sizeof(name) - sizeof(wchar_t), &needed)) {
    return {};
  }
  return narrow(name);
}

}  // namespace

SaverShow::~SaverShow() {
  onCursorVisibilityChanged(nullptr);
  pageWatches_.clear();
  for (const WebViewRef& view : views_) view.close();
  if (current_ == this) current_ = nullptr;
}

int SaverShow::run() {
  ConfigFile file = ConfigFile::readOnly();
  DpapiVault vault;
  SettingsStore(file, vault).readDisplaySettings(settings_);

  POINT cursor{};
  if (GetCursorPos(&cursor)) gate_.setReference(cursor.x, cursor.y);
  createWindows();
  if (!createWebViews()) {
    for (std::size_t i = 0; i < windows_.size(); ++i) {
      if (!black_[i]) windows_[i]->showClockFace();
    }
  }
  onCursorVisibilityChanged([this](bool shown) {
    for (const WebViewRef& view : views_) view.executeScript(cursorScript(shown));
  });
  setCursorVisible(false);

  current_ = this;
  mouseHook_.reset(SetWindowsHookExW(WH_MOUSE_LL, &SaverShow::mouseProc, nullptr, 0));
  keyboardHook_.reset(SetWindowsHookExW(WH_KEYBOARD_LL, &SaverShow::keyboardProc, nullptr, 0));

  MSG msg;
  while (!ending_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  mouseHook_.reset();
  keyboardHook_.reset();
  return 0;
}

void SaverShow::createWindows() {
  // The roles the tray program gives the monitors: the main clock where
  // 主时钟显示器 says, a black window where the monitor's role is 黑屏.
  const std::vector<Monitor> monitors = monitorList();
  std::vector<std::string> identities = monitorIdentities();
  identities.resize(monitors.size());
  const MonitorPlan plan = planMonitors(identities, primaryIndex(monitors), settings_);
  int backdrops = 0;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    SaverWindow::Events& events = *this;
    auto window = std::make_unique<SaverWindow>(events, settings_);
    if (!window->create(monitors[i].rect)) continue;
    windows_.push_back(std::move(window));
    viewNames_.push_back(pageViewName(i == plan.main ? 0 : ++backdrops));
    black_.push_back(i < plan.roles.size() && plan.roles[i] == MonitorRole::kBlack);
  }
  if (!windows_.empty()) SetForegroundWindow(windows_.front()->hwnd());
}

bool SaverShow::createWebViews() {
  if (windows_.empty() || !webViewsPossible()) return false;
  // The page file in the temporary folder is the tray program's too; it is
  // patched with the same settings that program would give it.
  deployClockPage();
  patchClockPage(settings_);
  const std::string desktop = threadDesktopName();
  const std::string shared = userDataFolderFor(tempDirectory(), runDirectory());
  const std::string folder = dataFolderOnDesktop(shared, desktop);
  if (folder != shared) logLine("on desktop " + desktop + ": the browser's data folder " + folder);
  edgeview_EnvironmentOptions options{};
  options.userDataFolder = folder.c_str();
  registerComponentClasses();
  blackBeforeFirstPaint();
  environment_ = EnvironmentRef::create(options);
  component::logNotes();
  if (environment_.empty()) return false;

  static constexpr edgeview_HandlerTable kEvents{
      nullptr, nullptr, nullptr, &SaverShow::navigationCompleted, {}};
  handler_.table = &kEvents;
  handler_.show = this;
  pageWatches_.start(viewNames_, [this](std::size_t window) { giveUpView(window); });
  const std::string address = pageAddressOf(clockPagePath());
  views_.resize(windows_.size());
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    if (black_[i]) continue;  // 黑屏: the window's own black, nothing drawn
    SaverWindow* window = windows_[i].get();
    RECT client{};
    GetClientRect(window->hwnd(), &client);
    const edgeview_WebViewCreation creation{window->hwnd(), 0, 0,           client.right,
                                            client.bottom,  0, kProfileName};
    WebViewRef view = environment_.createWebView(creation, handler_);
    component::logNotes();
    if (view.empty()) {
      window->showClockFace();
      continue;
    }
    blackenView(view);
    lockDownClockView(view);
    // As the tray program's views: rasterized at the window's own DPI.
    view.setRasterizationScale(windowDpi(window->hwnd()) / static_cast<double>(kBaseDpi));
    const bool navigating = view.navigate(address);
    views_[i] = std::move(view);
    pageWatches_.navigated(i, navigating);
  }
  return true;
}

void SaverShow::navigationCompleted(edgeview_Handler* self, const edgeview_Ref* webView,
                                    int32_t isSuccess, int32_t webErrorStatus) noexcept {
  try {
    SaverShow& show = *static_cast<Handler*>(self)->show;
    if (!webView || !webView->handle) return;
    for (std::size_t i = 0; i < show.views_.size(); ++i) {
      if (show.views_[i].handle() == webView->handle) {
        // The cursor went while the page was loading: the view's window is
        // the runtime's, which ShowCursor does not reach.
        if (isSuccess) show.views_[i].executeScript(cursorScript(cursorVisible()));
        show.pageWatches_.completed(i, isSuccess != 0, webErrorStatus);
        return;
      }
    }
  } catch (...) {
  }
}

void SaverShow::giveUpView(std::size_t window) {
  if (window >= views_.size() || window >= windows_.size()) return;
  views_[window].close();
  views_[window].reset();
  windows_[window]->showClockFace();
}

void SaverShow::saverInput(SaverInput input, int x, int y) {
  if (ending_ || !gate_.ends(input, x, y)) return;
  ending_ = true;
  // Ends the message loop; the windows and views go with this object.
  PostQuitMessage(0);
}

LRESULT CALLBACK SaverShow::mouseProc(int code, WPARAM message, LPARAM record) noexcept {
  if (code == HC_ACTION && current_) {
    const auto* mouse = reinterpret_cast<const MSLLHOOKSTRUCT*>(record);
    switch (message) {
      case WM_MOUSEMOVE:
        current_->saverInput(SaverInput::Move, mouse->pt.x, mouse->pt.y);
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_XBUTTONDOWN:
        current_->saverInput(SaverInput::ButtonDown, mouse->pt.x, mouse->pt.y);
        break;
      case WM_MOUSEWHEEL:
      case WM_MOUSEHWHEEL:
        current_->saverInput(SaverInput::Wheel, mouse->pt.x, mouse->pt.y);
        break;
      default:
        break;
    }
  }
  return CallNextHookEx(nullptr, code, message, record);
}

LRESULT CALLBACK SaverShow::keyboardProc(int code, WPARAM message, LPARAM record) noexcept {
  if (code == HC_ACTION && current_ && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
    current_->saverInput(SaverInput::KeyDown, 0, 0);
  }
  return CallNextHookEx(nullptr, code, message, record);
}

}  // namespace tessaly
