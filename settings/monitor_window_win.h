// MonitorWindow "显示器": the settings window's small box for the monitors,
// opened from the 显示 tab. It shows the monitors as they were when it
// opened, a drawing of their arrangement and a row per monitor (number, name,
// resolution and scale, 时钟 or 黑屏, 主时钟), in the settings window's style:
// borderless, rounded, with the violet shadow, laid out in 96-DPI pixels.
// It is modal to the settings window, which it disables while it is open and
// which closes it as it closes itself. MonitorListLogic decides what a click
// stores.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "base/handles_win.h"
#include "effects/shadow_win.h"
#include "settings/monitor_list_logic.h"
#include "settings/settings_fonts_win.h"
#include "ui/button_win.h"
#include "ui/label_win.h"
#include "ui/radio_button_win.h"
#include "ui/window_frame_win.h"
#include "ui/window_win.h"

namespace tessaly {

// The monitors as they are now, with their names and identities.
std::vector<MonitorFacts> measuredMonitors();

class MonitorWindow : public Window<MonitorWindow>, private MonitorListView {
 public:
  static constexpr int kWidth = 540;
  static constexpr int kDrawingTop = 40;
  static constexpr int kDrawingHeight = 120;
  static constexpr int kRowsTop = 172;
  static constexpr int kRowPitch = 30;

  struct Row {
    Label number;      // 1, 2, ...
    Label name;        // as Windows names the monitor, cut short at its end
    Label detail;      // 1920×1080，150% (，主 for the primary)
    Button role;       // 时钟 or 黑屏: a click takes the other
    RadioButton main;  // 主时钟
  };

  MonitorWindow(SettingsStore& store, AppSettings& settings, SettingsServices& services)
      : logic_(store, settings, *this, services) {}
  ~MonitorWindow();

  static const wchar_t* className() { return L"TessalyMonitorWindow"; }
  static HBRUSH background() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }
  static int heightFor(std::size_t monitors) {
    return kRowsTop + static_cast<int>(monitors) * kRowPitch + 10;
  }

  // Opens over `owner` (the settings window), which stays disabled until this
  // box closes; when it is open already, brings it to the front.
  void open(HWND owner, std::vector<MonitorFacts> monitors);
  // Closes, giving the owner back its keyboard.
  void close();

  Button& closeButton() { return closeButton_; }
  Label& title() { return title_; }
  std::vector<std::unique_ptr<Row>>& rows() { return rows_; }
  // Where each monitor is drawn, in client pixels.
  std::vector<Rect> drawnMonitors() const;

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void createControls();
  void showRow(std::size_t index, const MonitorRow& row) override;
  void paintArrangement(HDC dc);
  // A message box about a refused write ends by enabling the settings window
  // it belongs to: while this box is open, it is disabled again.
  void keepOwnerDisabled();
  void enableOwner();

  MonitorListLogic logic_;
  std::vector<MonitorFacts> pending_;
  std::vector<MonitorRow> shown_;
  ShadowInfo shadow_{};
  SettingsFonts fonts_;
  UniqueGdiObject closePicture_;
  WindowFrame frame_;
  Label title_;
  Button closeButton_;
  std::vector<std::unique_ptr<Row>> rows_;
  HWND owner_ = nullptr;
  bool ownerDisabled_ = false;
  bool opening_ = false;
};

}  // namespace tessaly
