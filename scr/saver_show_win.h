// The screensaver run of the .scr ("/s"): the clock on every monitor at once
// until the first key, click, wheel or real mouse movement. No tray icon, no
// single-instance guard and no password prompt (Windows' own lock follows
// when the user asked for it), and config.ini is only read.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "base/handles_win.h"
#include "clock/component_ref_win.h"
#include "clock/page_watches_win.h"
#include "config/settings.h"
#include "scr/saver_input.h"
#include "scr/saver_window_win.h"

namespace tessaly {

class SaverShow final : private SaverWindow::Events {
 public:
  SaverShow() = default;
  ~SaverShow() override;
  SaverShow(const SaverShow&) = delete;
  SaverShow& operator=(const SaverShow&) = delete;

  // Shows the clock and runs until input ends it; returns the exit code.
  int run();

 private:
  // SaverWindow::Events, and the hooks.
  void saverInput(SaverInput input, int x, int y) override;

  void createWindows();
  // The page in a web view on every window; false when the component or the
  // runtime is missing, and the windows paint the clock face instead.
  bool createWebViews();

  static void EDGEVIEW_OP navigationCompleted(edgeview_Handler* self, const edgeview_Ref* webView,
                                              int32_t isSuccess, int32_t webErrorStatus) noexcept;
  // The window's view did not bring its page up: it goes, and the window
  // draws the clock.
  void giveUpView(std::size_t window);

  static LRESULT CALLBACK mouseProc(int code, WPARAM message, LPARAM record) noexcept;
  static LRESULT CALLBACK keyboardProc(int code, WPARAM message, LPARAM record) noexcept;
  // The low-level hooks get no context; this is the run they report to.
  static inline SaverShow* current_ = nullptr;

  AppSettings settings_;
  SaverInputGate gate_;
  bool ending_ = false;
  std::vector<std::unique_ptr<SaverWindow>> windows_;
  // As the tray program names its views: "clock" on the main monitor,
  // "backdrop N" on the others; one per window.
  std::vector<std::string> viewNames_;
  // One per window: 黑屏, plain black with neither page nor drawn clock.
  std::vector<bool> black_;
  // The handler outlives the views made with it; the views go before their
  // windows.
  struct Handler : edgeview_Handler {
    SaverShow* show = nullptr;
  } handler_;
  EnvironmentRef environment_;
  // One per window, in their order; empty where none was made or its page
  // was given up.
  std::vector<WebViewRef> views_;
  PageWatches pageWatches_;
  UniqueHook mouseHook_;
  UniqueHook keyboardHook_;
};

}  // namespace tessaly
