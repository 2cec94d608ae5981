// WebViewHost: the clock page in web views, one filling ClockWindow and one
// filling each backdrop. A fresh environment and fresh web views are made at
// start-up and at every entry into the screensaver; the ones they replace are
// released then. The settings reach the page only through the page file: the
// host runs no script in the page and sends it nothing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "clock/component_ref_win.h"
#include "display/backdrop_windows_win.h"
#include "display/clock_window_win.h"

namespace tessaly {

class WebViewHost {
 public:
  WebViewHost(AppState& state, ClockWindow& clockWindow, BackdropWindows& backdropWindows);
  ~WebViewHost() { releaseWebViews(); }
  WebViewHost(const WebViewHost&) = delete;
  WebViewHost& operator=(const WebViewHost&) = delete;

  // Builds a new environment, creates ClockWindow when it does not exist yet,
  // then makes the web views and starts loading the page in them.
  void createWebViews();
  // Sizes the ClockWindow web view to the window's client area.
  void fitWebViewToClient();
  // The screensaver ended: closes every web view, so that the browser
  // processes end and their memory goes while the clock is not shown. Sets
  // pageLoaded.
  void endWebViews();
  // Gives back every object of the component; at the normal end of the process.
  void releaseWebViews();

  const EnvironmentRef& environment() const { return environment_; }
  const WebViewRef& clockWebView() const { return clockWebView_; }
  // In the order of the backdrops; empty where a view could not be made.
  const std::vector<WebViewRef>& backdropWebViews() const { return backdropWebViews_; }
  const std::string& userDataFolder() const { return userDataFolder_; }

 private:
  struct ClockHandler : edgeview_Handler {
    WebViewHost* host = nullptr;
    std::string pageAddress;  // of the last navigation
  };
  struct BackdropHandler : edgeview_Handler {};

  static const edgeview_HandlerTable kClockHandlerTable;

  void onClockWebViewCreated(const edgeview_Ref* lent);
  static void EDGEVIEW_OP clockWebViewCreated(edgeview_Handler* self,
                                              const edgeview_Ref* webView) noexcept;

  AppState& state_;
  ClockWindow& clockWindow_;
  BackdropWindows& backdropWindows_;
  bool classesRegistered_ = false;
  std::string userDataFolder_;
  // The handlers are declared before the web views: the component may call a
  // handler for as long as a web view made with it lives.
  ClockHandler clockHandler_;
  BackdropHandler backdropHandler_;
  EnvironmentRef environment_;
  WebViewRef clockWebView_;
  std::vector<WebViewRef> backdropWebViews_;
};

}  // namespace tessaly
