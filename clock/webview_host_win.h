// WebViewHost: the clock page in web views, one filling ClockWindow and one
// filling each backdrop. A fresh environment and fresh web views are made at
// start-up and at every entry into the screensaver; the ones they replace are
// released then. The settings reach the page only through the page file: the
// host runs no script in the page and sends it nothing.
// When the component cannot make an environment (no runtime, or a runtime
// that fails to start), ClockWindow and every backdrop show the native clock
// instead; so does the one window whose view does not bring its page up
// (clock/page_watch.h).
#pragma once

#include <windows.h>

#include <string>
#include <list>
#include <vector>

#include "clock/component_ref_win.h"
#include "clock/page_watches_win.h"
#include "config/settings.h"
#include "nativeclock/native_clock_win.h"
#include "display/backdrop_windows_win.h"
#include "display/clock_window_win.h"

namespace tessaly {

// What a clock view must not offer: the browser's own keys, script dialogs
// and the context menu.
void lockDownClockView(const WebViewRef& view);

// Every view black until its page paints, instead of the runtime's white: the
// runtime's variable, set before an environment is created, and each view's
// own default background, set before it navigates.
void blackBeforeFirstPaint();
void blackenView(const WebViewRef& view);

class WebViewHost {
 public:
  // Sets `pageLoaded` when the clock window's view is made or has failed;
  // the drawn clock takes its look from `settings`.
  WebViewHost(const AppSettings& settings, bool& pageLoaded, ClockWindow& clockWindow,
              BackdropWindows& backdropWindows);
  ~WebViewHost() { releaseWebViews(); }
  WebViewHost(const WebViewHost&) = delete;
  WebViewHost& operator=(const WebViewHost&) = delete;

  // Loads the component and registers its classes, once. A missing component
  // ends the program with a message here, so at start-up this runs before any
  // window of ours exists that the message could end up beneath.
  void loadComponent();
  // Builds a new environment, creates ClockWindow when it does not exist yet,
  // then makes the web views and starts loading the page in them.
  void createWebViews();
  // Sizes the ClockWindow web view, or its native clock, to the window's
  // client area; after a move too, which the view is told of.
  void fitWebViewToClient();
  // A backdrop moved or its size changed: its native clock follows (its web
  // view keeps the size it was made with), and the views hear of the move.
  void backdropSized() {
    for (NativeClockView& clock : backdropNativeClocks_) clock.fitToParent();
    for (const WebViewRef& view : backdropWebViews_) view.notifyParentMoved();
  }
  // A window's DPI changed: every view takes its window's client area again
  // and rasterizes at its window's DPI.
  void followDpi();
  // The screensaver ended: closes every web view, so that the browser
  // processes end and their memory goes while the clock is not shown, and
  // takes down the native clocks. Sets pageLoaded.
  void endWebViews();
  // Gives back every object of the component; at the normal end of the process.
  void releaseWebViews();

  const EnvironmentRef& environment() const { return environment_; }
  const WebViewRef& clockWebView() const { return clockWebView_; }
  // In the order of the backdrops; empty where a view could not be made.
  const std::vector<WebViewRef>& backdropWebViews() const { return backdropWebViews_; }
  const std::string& userDataFolder() const { return userDataFolder_; }
  bool showsNativeClock() const { return clockNativeClock_.exists(); }
  // Nobody can see the screen (display off, session locked): every web view
  // is made invisible, which stops its rendering, and the drawn clocks stop
  // their timers; views and drawn clocks made while unseen start that way.
  // Seen again, each shows the current time at once.
  void setSeen(bool seen);
  // A backdrop that one of the program's windows hides whole (ClockWindow on
  // a single monitor) keeps its view invisible; asked on every timer tick
  // while the clock is up.
  void hideCoveredViews();
  // The program showed or hid its cursor: each view's page does the same over
  // itself (a view's window is the runtime's, which ShowCursor does not
  // reach). A page that loads later is told the state then.
  void showCursorOverViews(bool shown);

 private:
  struct ClockHandler : edgeview_Handler {
    WebViewHost* host = nullptr;
    std::string pageAddress;  // of the last navigation
  };
  struct BackdropHandler : edgeview_Handler {
    WebViewHost* host = nullptr;
  };

  static const edgeview_HandlerTable kClockHandlerTable;
  static const edgeview_HandlerTable kBackdropHandlerTable;

  void onClockWebViewCreated(const edgeview_Ref* lent);
  // The clock without a runtime; it counts as the loaded page.
  void showNativeClocks();
  // The view fills `window`'s client area, rasterized at `dpi`.
  static void fitToWindow(const WebViewRef& view, HWND window, int dpi);
  // Logs the runtime this entry found when it is not the one logged last.
  void logRuntime();
  static void EDGEVIEW_OP clockWebViewCreated(edgeview_Handler* self,
                                              const edgeview_Ref* webView) noexcept;
  static void EDGEVIEW_OP clockNavigationCompleted(edgeview_Handler* self,
                                                   const edgeview_Ref* webView, int32_t isSuccess,
                                                   int32_t webErrorStatus) noexcept;
  static void EDGEVIEW_OP backdropNavigationCompleted(edgeview_Handler* self,
                                                      const edgeview_Ref* webView,
                                                      int32_t isSuccess,
                                                      int32_t webErrorStatus) noexcept;
  void onNavigationCompleted(const edgeview_Ref* lent, bool success, int webErrorStatus);
  // A view whose page did not come up: closed, and its window gets the
  // drawn clock. 0 is the clock's view, i the i-th backdrop's.
  void giveUpView(std::size_t view);

  const AppSettings& settings_;
  bool& pageLoaded_;
  ClockWindow& clockWindow_;
  BackdropWindows& backdropWindows_;
  bool classesRegistered_ = false;
  // Counts entries and leaves. Each creation step waits, pumping messages, and
  // a leave (or a leave and a new entry) can run inside that wait: what a step
  // made for an entry that is over by then is closed at once.
  unsigned entry_ = 0;
  unsigned clockViewEntry_ = 0;  // the entry the clock view is being made for
  std::string userDataFolder_;
  // The handlers are declared before the web views: the component may call a
  // handler for as long as a web view made with it lives.
  ClockHandler clockHandler_;
  BackdropHandler backdropHandler_;
  EnvironmentRef environment_;
  std::string loggedRuntime_;
  WebViewRef clockWebView_;
  std::vector<WebViewRef> backdropWebViews_;
  NativeClockView clockNativeClock_;
  // One for each backdrop, in their order; a list, as each view is bound to
  // its address.
  std::list<NativeClockView> backdropNativeClocks_;
  // Whether each view of this entry brought its page up: 0 the clock's, then
  // the backdrops'.
  PageWatches pageWatches_;
  bool seen_ = true;
  // What each backdrop view was last told; empty: all shown, as made.
  std::vector<bool> backdropShown_;
};

}  // namespace tessaly
