#include "clock/webview_host_win.h"

#include <utility>
#include "display/covered_win.h"

#include "app/paths_win.h"
#include "base/log_format.h"
#include "base/log_win.h"
#include "base/pump_win.h"
#include "clock/component_library_win.h"
#include "nativeclock/flip_clock_model.h"
#include "clock/page_address.h"
#include "clock/page_watch.h"

namespace tessaly {

namespace {

constexpr char kProfileName[] = "test profile";

}  // namespace

void blackBeforeFirstPaint() {
  // The colour through the controller alone can still flicker white before it
  // takes effect; the runtime reads this variable when the environment starts.
  SetEnvironmentVariableW(L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR", L"FF000000");
}

void blackenView(const WebViewRef& view) {
  // Opaque black, the colour of the windows around the views.
  view.setDefaultBackground(0xFF000000);
}

void lockDownClockView(const WebViewRef& view) {
  view.setBrowserControlsEnabled(false);
  if (auto settings = view.settings()) {
    settings->defaultScriptDialogsEnabled = 0;
    settings->defaultContextMenusEnabled = 0;
    view.putSettings(*settings);
  }
}

const edgeview_HandlerTable WebViewHost::kClockHandlerTable{nullptr,
                                                            nullptr,
                                                            &WebViewHost::clockWebViewCreated,
                                                            &WebViewHost::clockNavigationCompleted,
                                                            {}};
// The backdrop web views are kept from createWebView's result; only their
// navigations are heard of.
const edgeview_HandlerTable WebViewHost::kBackdropHandlerTable{
    nullptr, nullptr, nullptr, &WebViewHost::backdropNavigationCompleted, {}};

WebViewHost::WebViewHost(const AppSettings& settings, bool& pageLoaded, ClockWindow& clockWindow,
                         BackdropWindows& backdropWindows)
    : settings_(settings),
      pageLoaded_(pageLoaded),
      clockWindow_(clockWindow),
      backdropWindows_(backdropWindows) {
  clockHandler_.table = &kClockHandlerTable;
  clockHandler_.host = this;
  backdropHandler_.table = &kBackdropHandlerTable;
  backdropHandler_.host = this;
}

void WebViewHost::createWebViews() {
  const unsigned entry = ++entry_;
  userDataFolder_ = userDataFolderFor(tempDirectory(), runDirectory());
  edgeview_EnvironmentOptions options{};
  options.userDataFolder = userDataFolder_.c_str();
  loadComponent();
  blackBeforeFirstPaint();
  // The runtime wants the old browser gone before a new one starts on the
  // same data folder: after an update, the old environment and its views are
  // let go first, not once the new ones exist.
  if (environment_.runtimeReplaced()) {
    logLine("web view runtime updated since " + loggedRuntime_.substr(1) +
            ": the old environment and its views are let go before a new one starts");
    pageWatches_.clear();
    clockWebView_.close();
    clockWebView_.reset();
    for (const WebViewRef& view : backdropWebViews_) view.close();
    backdropWebViews_.clear();
    backdropShown_.clear();
    environment_.reset();
  }
  EnvironmentRef environment = EnvironmentRef::create(options);
  component::logNotes();

  // At start-up this is where ClockWindow is first made; its creation loads
  // the settings and patches the page before the web views load it.
  if (!clockWindow_.exists()) clockWindow_.create();
  if (entry != entry_) return;  // left while it was made: it goes here, unused
  environment_ = std::move(environment);
  logRuntime();
  if (environment_.empty()) {
    pageWatches_.clear();
    showNativeClocks();
    return;
  }
  clockNativeClock_.destroy();
  backdropNativeClocks_.clear();
  std::vector<std::string> viewNames{pageViewName(0)};
  bool anyBackdropClock = false;
  for (const BackdropWindow& backdrop : backdropWindows_) anyBackdropClock |= !backdrop.black();
  if (anyBackdropClock) {
    // Named by place; a black one among them is never navigated, so never
    // watched.
    for (std::size_t i = 1; i <= backdropWindows_.size(); ++i) {
      viewNames.push_back(pageViewName(static_cast<int>(i)));
    }
  }
  pageWatches_.start(std::move(viewNames), [this](std::size_t view) { giveUpView(view); });

  RECT client{};
  GetClientRect(clockWindow_.hwnd(), &client);
  edgeview_WebViewCreation creation{clockWindow_.hwnd(), 0, 0,           client.right,
                                    client.bottom,       0, kProfileName};
  // The ClockWindow web view is kept only as onClockWebViewCreated receives it.
  // A copy of the environment: a new entry inside the wait replaces ours.
  const EnvironmentRef ours = environment_;
  // A new entry inside the wait makes its own clock view; ours, coming after
  // it, must still find itself out of date.
  const unsigned outerClockViewEntry = std::exchange(clockViewEntry_, entry);
  bool clockViewMade = false;
  {
    const WebViewRef made = ours.createWebView(creation, clockHandler_);
    component::logNotes();
    clockViewMade = !made.empty();
  }
  clockViewEntry_ = outerClockViewEntry;
  if (entry != entry_) return;
  if (!clockViewMade) {
    logLine("the clock's web view failed, " + hresultText(component::lastCreationError()) +
            ": the loading screen stays");
  }

  // Each backdrop's view replaces the one it had; the window's outer size.
  // A black one (黑屏) stays plain black: no view, so no browser process and
  // no drawing for that monitor.
  backdropWebViews_.resize(backdropWindows_.size());
  const std::string address = pageAddressOf(clockPagePath());
  auto view = backdropWebViews_.begin();
  for (const BackdropWindow& backdrop : backdropWindows_) {
    if (backdrop.black()) {
      *view++ = WebViewRef{};
      continue;
    }
    RECT outer{};
    GetWindowRect(backdrop.hwnd(), &outer);
    creation = {backdrop.hwnd(),          0, 0,           outer.right - outer.left,
                outer.bottom - outer.top, 0, kProfileName};
    WebViewRef made = ours.createWebView(creation, backdropHandler_);
    component::logNotes();
    if (entry != entry_) {
      made.close();
      return;
    }
    // Locked down like the clock's: over a locked clock, a context menu or
    // DevTools on another monitor would be a way past it.
    lockDownClockView(made);
    blackenView(made);
    // Made while nobody sees the screen (a monitor back at wake, behind the
    // lock): it stays invisible, and so does not render, until seen.
    if (!seen_) made.setVisible(false);
    made.setRasterizationScale(backdrop.dpi() / static_cast<double>(kBaseDpi));
    const bool navigating = !made.empty() && made.navigate(address);
    const bool madeView = !made.empty();
    *view = std::move(made);
    // A view that could not be made is not watched: the backdrop stays black,
    // as it was.
    const auto index = static_cast<std::size_t>(view - backdropWebViews_.begin()) + 1;
    if (madeView) pageWatches_.navigated(index, navigating);
    ++view;
  }
}

void WebViewHost::logRuntime() {
  std::string found = environment_.empty() ? std::string() : environment_.browserVersion();
  if (!environment_.empty() && found.empty()) found = "(version unknown)";
  if (!loggedRuntime_.empty() && found == loggedRuntime_.substr(1)) return;
  loggedRuntime_ = "=" + found;
  const long error = component::lastCreationError();
  if (!found.empty()) {
    logLine("web view runtime " + found);
  } else if (error != 0) {
    logLine("web view runtime failed to start, " + hresultText(error) + ": the drawn clock");
  } else {
    logLine(component::checkRuntime() ? "web view runtime failed to start: the drawn clock"
                                      : "web view runtime: none, the drawn clock");
  }
}

void WebViewHost::clockWebViewCreated(edgeview_Handler* self,
                                      const edgeview_Ref* webView) noexcept {
  try {
    static_cast<ClockHandler*>(self)->host->onClockWebViewCreated(webView);
  } catch (...) {
    // Nothing may leave a callback of the component.
  }
}

void WebViewHost::onClockWebViewCreated(const edgeview_Ref* lent) {
  const WebViewRef webView = WebViewRef::shareLent(lent);
  if (webView.empty()) return;
  if (clockViewEntry_ != entry_) {
    webView.close();  // made for an entry that was left during the wait
    return;
  }
  blackenView(webView);
  lockDownClockView(webView);
  if (!seen_) webView.setVisible(false);
  clockWebView_ = webView;
  fitWebViewToClient();
  clockHandler_.pageAddress = pageAddressOf(clockPagePath());
  pageWatches_.navigated(0, clockWebView_.navigate(clockHandler_.pageAddress));
  pageLoaded_ = true;
}

void WebViewHost::clockNavigationCompleted(edgeview_Handler* self, const edgeview_Ref* webView,
                                           int32_t isSuccess, int32_t webErrorStatus) noexcept {
  try {
    static_cast<ClockHandler*>(self)->host->onNavigationCompleted(webView, isSuccess != 0,
                                                                  webErrorStatus);
  } catch (...) {
  }
}

void WebViewHost::backdropNavigationCompleted(edgeview_Handler* self, const edgeview_Ref* webView,
                                              int32_t isSuccess, int32_t webErrorStatus) noexcept {
  try {
    static_cast<BackdropHandler*>(self)->host->onNavigationCompleted(webView, isSuccess != 0,
                                                                     webErrorStatus);
  } catch (...) {
  }
}

void WebViewHost::showCursorOverViews(bool shown) {
  const std::string script = cursorScript(shown);
  clockWebView_.executeScript(script);
  for (const WebViewRef& view : backdropWebViews_) view.executeScript(script);
}

void WebViewHost::onNavigationCompleted(const edgeview_Ref* lent, bool success,
                                        int webErrorStatus) {
  if (!lent || !lent->handle) return;
  // What the program did to its cursor while the page was loading.
  if (success) {
    const WebViewRef view = WebViewRef::shareLent(lent);
    view.executeScript(cursorScript(cursorVisible()));
  }
  if (lent->handle == clockWebView_.handle()) {
    pageWatches_.completed(0, success, webErrorStatus);
    return;
  }
  for (std::size_t i = 0; i < backdropWebViews_.size(); ++i) {
    if (lent->handle == backdropWebViews_[i].handle()) {
      pageWatches_.completed(i + 1, success, webErrorStatus);
      return;
    }
  }
}

void WebViewHost::giveUpView(std::size_t view) {
  const NativeClockLook look = nativeClockLook(settings_);
  RECT client{};
  if (view == 0) {
    clockWebView_.close();
    clockWebView_.reset();
    if (!clockWindow_.exists()) return;
    GetClientRect(clockWindow_.hwnd(), &client);
    clockNativeClock_.create(clockWindow_.hwnd(), client, look);
    if (!seen_) clockNativeClock_.setSeen(false);
    return;
  }
  const std::size_t backdrop = view - 1;
  if (backdrop >= backdropWebViews_.size()) return;
  backdropWebViews_[backdrop].close();
  backdropWebViews_[backdrop].reset();
  // One drawn clock per backdrop, in their order; only this one is made.
  while (backdropNativeClocks_.size() < backdropWindows_.size())
    backdropNativeClocks_.emplace_back();
  auto clock = backdropNativeClocks_.begin();
  auto window = backdropWindows_.begin();
  for (std::size_t i = 0; i < backdrop && window != backdropWindows_.end(); ++i) {
    ++clock;
    ++window;
  }
  if (window == backdropWindows_.end()) return;
  GetClientRect(window->hwnd(), &client);
  clock->create(window->hwnd(), client, look);
  if (!seen_) clock->setSeen(false);
}

void WebViewHost::showNativeClocks() {
  const NativeClockLook look = nativeClockLook(settings_);
  RECT client{};
  GetClientRect(clockWindow_.hwnd(), &client);
  clockNativeClock_.create(clockWindow_.hwnd(), client, look);
  backdropNativeClocks_.clear();
  for (const BackdropWindow& backdrop : backdropWindows_) {
    // One per backdrop, in their order; a black one's draws nothing.
    NativeClockView& clock = backdropNativeClocks_.emplace_back();
    if (backdrop.black()) continue;
    GetClientRect(backdrop.hwnd(), &client);
    clock.create(backdrop.hwnd(), client, look);
  }
  if (!seen_) {
    clockNativeClock_.setSeen(false);
    for (NativeClockView& clock : backdropNativeClocks_) clock.setSeen(false);
  }
  pageLoaded_ = true;
}

void WebViewHost::loadComponent() {
  if (classesRegistered_) return;
  registerComponentClasses();
  classesRegistered_ = true;
}

void WebViewHost::fitToWindow(const WebViewRef& view, HWND window, int dpi) {
  if (view.empty()) return;
  // Bounds in the window's own pixels; the scale makes the page lay out in
  // CSS pixels of dpi / 96 device pixels each, as a browser does.
  view.setRasterizationScale(dpi / static_cast<double>(kBaseDpi));
  RECT client{};
  GetClientRect(window, &client);
  view.setBounds({0, 0, client.right, client.bottom});
  // Every fit follows a move or a size change of the window: the runtime
  // places its pop-ups and accessibility information by it.
  view.notifyParentMoved();
}

void WebViewHost::fitWebViewToClient() {
  clockNativeClock_.fitToParent();
  if (clockWebView_.empty() || !clockWindow_.exists()) return;
  fitToWindow(clockWebView_, clockWindow_.hwnd(), clockWindow_.dpi());
}

void WebViewHost::followDpi() {
  fitWebViewToClient();
  auto window = backdropWindows_.begin();
  for (std::size_t i = 0; i < backdropWebViews_.size() && window != backdropWindows_.end();
       ++i, ++window) {
    fitToWindow(backdropWebViews_[i], window->hwnd(), window->dpi());
  }
}

void WebViewHost::endWebViews() {
  ++entry_;  // a creation still waiting finds its entry over
  pageWatches_.clear();
  clockWebView_.close();
  for (const WebViewRef& view : backdropWebViews_) view.close();
  clockNativeClock_.destroy();
  backdropNativeClocks_.clear();
  backdropShown_.clear();
  pageLoaded_ = true;
}

void WebViewHost::releaseWebViews() {
  pageWatches_.clear();
  environment_.reset();
  backdropWebViews_.clear();
  clockWebView_.reset();
  clockHandler_.pageAddress.clear();
  clockNativeClock_.destroy();
  backdropNativeClocks_.clear();
  backdropShown_.clear();
}

void WebViewHost::setSeen(bool seen) {
  seen_ = seen;
  clockWebView_.setVisible(seen);
  if (!seen) {
    for (const WebViewRef& view : backdropWebViews_) view.setVisible(false);
  }
  // Seen again, only the backdrops nothing covers show.
  backdropShown_.assign(backdropWebViews_.size(), false);
  hideCoveredViews();
  clockNativeClock_.setSeen(seen);
  for (NativeClockView& clock : backdropNativeClocks_) clock.setSeen(seen);
}

void WebViewHost::hideCoveredViews() {
  if (!seen_) return;
  if (backdropShown_.size() != backdropWebViews_.size()) {
    backdropShown_.assign(backdropWebViews_.size(), true);
  }
  auto window = backdropWindows_.begin();
  for (std::size_t i = 0; i < backdropWebViews_.size() && window != backdropWindows_.end();
       ++i, ++window) {
    const WebViewRef& view = backdropWebViews_[i];
    if (view.empty()) continue;
    const bool show = !coveredByOwnWindow(window->hwnd());
    if (show != backdropShown_[i] && view.setVisible(show)) backdropShown_[i] = show;
  }
}

}  // namespace tessaly
