// Process entry: the tray program, or one of the runs of the .scr.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "app/application_win.h"
#include "app/paths_win.h"
#include "app/start_log_win.h"
#include "base/log_win.h"
#include "base/message_box_win.h"
#include "base/text_win.h"
#include "config/config_file_win.h"
#include "scr/preview_window_win.h"
#include "scr/saver_show_win.h"
#include "scr/scr_arguments.h"
#include "scr/settings_only_win.h"
#include "scr/tray_clock_win.h"

namespace {
const char* runName(tessaly::RunMode mode) {
  switch (mode) {
    case tessaly::RunMode::Show:
      return "Tessaly.scr /s";
    case tessaly::RunMode::Preview:
      return "Tessaly.scr /p";
    case tessaly::RunMode::Configure:
      return "Tessaly.scr /c";
    case tessaly::RunMode::Refused:
      return "Tessaly.scr, arguments refused";
    case tessaly::RunMode::Tray:
      break;
  }
  return "tessaly.exe";
}
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
  // Libraries loaded by bare name come from System32 only: not the current
  // folder or PATH, and not the program's folder either, where a planted
  // d3d11.dll or version.dll beside a portable copy in Downloads would run
  // inside us. Our own edgeview.dll is loaded by its full path.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Whichever way this function returns, the log's last lines reach the file.
  struct LogEnd {
    ~LogEnd() { tessaly::endLog(); }
  } logEnd;
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  using namespace tessaly;
  RunRequest request = parseRunRequest(executablePath(), narrow(arguments ? arguments : L""));
  request = refuseMissingWindow(
      request, IsWindow(reinterpret_cast<HWND>(static_cast<UINT_PTR>(request.window))) != FALSE);
  // tessaly.log lives beside the config.ini this run uses; the runs that only
  // read take it from where they read it.
  const bool readsOnly = request.mode == RunMode::Show || request.mode == RunMode::Preview ||
                         request.mode == RunMode::Refused;
  logBesideConfig(readsOnly ? ConfigFile::readOnly().path() : ConfigFile().path());
  logStart(runName(request.mode));
  switch (request.mode) {
    case RunMode::Show: {
      // The tray program's clock is already up: one clock is enough.
      if (trayClockUp()) return 0;
      SaverShow show;
      return show.run();
    }
    case RunMode::Preview:
      return runPreview(reinterpret_cast<HWND>(static_cast<UINT_PTR>(request.window)));
    case RunMode::Configure: {
      SettingsOnlyRun settings;
      return settings.run(reinterpret_cast<HWND>(static_cast<UINT_PTR>(request.window)));
    }
    case RunMode::Refused: {
      // Said, not silently dropped: whoever launched it learns what the .scr
      // takes. A very long line is shown only in part.
      std::wstring given = arguments ? arguments : L"";
      if (given.size() > 200) given = given.substr(0, 200) + L"…";
      const std::wstring text = L"Tessaly.scr 不认识这些参数：" + given +
                                L"\n\n可用的参数：/s（显示屏保）、/p <窗口>（预览）、"
                                L"/c[:<窗口>]（设置），“-”与“/”皆可。";
      showTopmostMessage(text.c_str(), L"Tessaly.scr", MB_OK | MB_ICONINFORMATION);
      return kRefusedExitCode;
    }
    case RunMode::Tray:
      break;
  }
  Application app;
  app.startUp();
  return app.run();
}
