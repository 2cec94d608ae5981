#include "settings/monitor_window_win.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "base/dpi_win.h"
#include "base/pump_win.h"
#include "base/text_win.h"
#include "display/display_win.h"
#include "ui/dialog_keys_win.h"
#include "ui/toggle_switch_win.h"

namespace tessaly {

namespace {
constexpr int kCornerEllipse = 15;
constexpr int kOpeningWaitMs = 50;
constexpr Rect kDrawingArea{16, MonitorWindow::kDrawingTop, MonitorWindow::kWidth - 32,
                            MonitorWindow::kDrawingHeight};
// The monitors' colours in the drawing: the main clock in the accent, a copy
// of the clock pale, a black monitor black.
constexpr COLORREF kMainFill = ToggleSwitch::kOnColour;
constexpr COLORREF kClockFill = RGB(232, 224, 248);
constexpr COLORREF kBlackFill = RGB(28, 28, 32);
constexpr COLORREF kEdge = RGB(120, 100, 150);
}  // namespace

std::vector<MonitorFacts> measuredMonitors() {
  const std::vector<Monitor> monitors = monitorList();
  std::vector<std::string> identities = monitorIdentities();
  std::vector<std::string> names = monitorNames();
  // A monitor plugged in or out between the three lists: the ones missing
  // are known by no identity and no name.
  identities.resize(monitors.size());
  names.resize(monitors.size());
  std::vector<MonitorFacts> facts;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    facts.push_back({monitors[i].rect, monitors[i].primary, monitors[i].dpi, std::move(names[i]),
                     std::move(identities[i])});
  }
  return facts;
}

MonitorWindow::~MonitorWindow() {
  close();
}

void MonitorWindow::open(HWND owner, std::vector<MonitorFacts> monitors) {
  if (opening_) return;
  if (exists()) {
    SetForegroundWindow(hwnd());
    return;
  }
  pending_ = std::move(monitors);
  const int height = heightFor(pending_.size());
  {
    // As the settings window: laid out by hand in 96-DPI pixels, DPI-unaware,
    // so Windows scales it as a whole; centred over its owner.
    const ThreadDpiAwareness unaware(ThreadDpiAwareness::unaware());
    RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &over);
    // Within the work area of the owner's monitor, where it is taller or
    // wider than the owner.
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    RECT work = over;
    if (GetMonitorInfoW(MonitorFromRect(&over, MONITOR_DEFAULTTONEAREST), &info)) {
      work = info.rcWork;
    }
    const int left =
        std::clamp(static_cast<int>((over.left + over.right - kWidth) / 2),
                   static_cast<int>(work.left), std::max<int>(work.left, work.right - kWidth));
    const int top =
        std::clamp(static_cast<int>((over.top + over.bottom - height) / 2),
                   static_cast<int>(work.top), std::max<int>(work.top, work.bottom - height));
    if (!createWindow(0, L"显示器", WS_POPUP | WS_CLIPCHILDREN, left, top, kWidth, height, owner)) {
      return;
    }
  }
  owner_ = owner;
  if (owner_ && IsWindowEnabled(owner_)) {
    EnableWindow(owner_, FALSE);
    ownerDisabled_ = true;
  }
  // Hidden until the end, as the settings window: neither square corners nor
  // empty rows ever show.
  opening_ = true;
  roundWindowRegion(hwnd(), kCornerEllipse, kCornerEllipse);
  waitPumpingMessages(kOpeningWaitMs);
  opening_ = false;
  if (!exists()) return;  // closed from inside the wait, with its owner
  initShadowModule();
  shadow_ = violetShadow();
  attachShadow(hwnd(), &shadow_);
  logic_.load(std::move(pending_));
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  SetFocus(hwnd());
}

void MonitorWindow::close() {
  if (!exists()) return;
  // Enabled first, so that the activation goes back to the settings window.
  enableOwner();
  DestroyWindow(hwnd());
}

void MonitorWindow::enableOwner() {
  if (ownerDisabled_ && owner_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
  ownerDisabled_ = false;
}

void MonitorWindow::keepOwnerDisabled() {
  if (exists() && ownerDisabled_ && owner_ && IsWindowEnabled(owner_)) {
    EnableWindow(owner_, FALSE);
  }
}

void MonitorWindow::createControls() {
  HWND window = hwnd();
  fonts_ = SettingsFonts::make();
  if (!closePicture_) closePicture_ = makeClosePicture(24);
  frame_.create(window, {12, 4, 24, 24});
  title_.create(window, {(kWidth - 128) / 2, 6, 128, 26}, "显示器", Label::Align::Centre);
  title_.setFont(fonts_.title.get());
  closeButton_.create(window, {kWidth - 38, 5, 30, 30}, "");
  closeButton_.setPicture(static_cast<HBITMAP>(closePicture_.get()));
  closeButton_.setAccessibleName("关闭");
  closeButton_.onClick = [this] { close(); };
  rows_.clear();
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    auto row = std::make_unique<Row>();
    const int y = kRowsTop + static_cast<int>(i) * kRowPitch;
    row->number.create(window, {16, y, 24, 26}, "", Label::Align::Centre);
    row->name.create(window, {44, y, 160, 26}, "");
    // A long name loses its end on screen; its text (and a screen reader)
    // keeps it whole.
    SetWindowLongPtrW(row->name.hwnd(), GWL_STYLE,
                      GetWindowLongPtrW(row->name.hwnd(), GWL_STYLE) | SS_ENDELLIPSIS);
    row->detail.create(window, {208, y, 176, 26}, "");
    row->role.create(window, {388, y, 56, 26}, "");
    row->main.create(window, {452, y, 76, 26}, kMainChoiceText);
    for (Control* control : std::initializer_list<Control*>{&row->number, &row->name, &row->detail,
                                                            &row->role, &row->main}) {
      control->setFont(fonts_.text.get());
    }
    row->role.onClick = [this, i] {
      logic_.toggleRole(i);
      keepOwnerDisabled();
    };
    row->main.onClick = [this, i] {
      logic_.chooseMain(i);
      keepOwnerDisabled();
    };
    rows_.push_back(std::move(row));
  }
}

void MonitorWindow::showRow(std::size_t index, const MonitorRow& row) {
  if (index >= rows_.size()) return;
  Row& r = *rows_[index];
  r.number.setText(row.text.number);
  r.name.setText(row.text.name);
  r.detail.setText(row.text.detail);
  r.role.setText(row.roleText);
  r.role.setAccessibleName(row.roleName);
  // The main monitor's role is 时钟 whatever is stored: its button shows it,
  // closed.
  r.role.setDisabled(!row.roleOpen);
  r.main.setChecked(row.main);
  r.main.setAccessibleName(row.mainName);
  r.main.setDisabled(!row.mainOpen);
  if (shown_.size() <= index) shown_.resize(index + 1);
  shown_[index] = row;
  RECT drawing{kDrawingArea.left, kDrawingArea.top, kDrawingArea.left + kDrawingArea.width,
               kDrawingArea.top + kDrawingArea.height};
  InvalidateRect(hwnd(), &drawing, TRUE);
}

std::vector<Rect> MonitorWindow::drawnMonitors() const {
  std::vector<Rect> rects;
  for (const MonitorFacts& m : logic_.monitors()) rects.push_back(m.rect);
  return arrangementLayout(rects, kDrawingArea);
}

void MonitorWindow::paintArrangement(HDC dc) {
  const std::vector<Rect> drawn = drawnMonitors();
  const std::vector<MonitorFacts>& monitors = logic_.monitors();
  SelectedObject font(dc, fonts_.text.get());
  SetBkMode(dc, TRANSPARENT);
  UniqueGdiObject edge(CreatePen(PS_SOLID, 1, kEdge));
  SelectedObject pen(dc, edge.get());
  for (std::size_t i = 0; i < drawn.size() && i < shown_.size(); ++i) {
    const MonitorRow& row = shown_[i];
    const COLORREF fill = row.main ? kMainFill : row.black ? kBlackFill : kClockFill;
    UniqueGdiObject brush(CreateSolidBrush(fill));
    SelectedObject selected(dc, brush.get());
    // A gap of two pixels between neighbours.
    const Rect& r = drawn[i];
    RECT box{r.left + 1, r.top + 1, r.left + r.width - 1, r.top + r.height - 1};
    RoundRect(dc, box.left, box.top, box.right, box.bottom, 6, 6);
    SetTextColor(dc, row.main || row.black ? RGB(255, 255, 255) : RGB(60, 40, 90));
    const std::wstring label =
        widen(row.text.number + (i < monitors.size() && monitors[i].primary ? " 主" : ""));
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &box,
              DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  }
}

LRESULT MonitorWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (Control::route(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_CREATE:
      createControls();
      enableDialogKeys(hwnd());
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      paintArrangement(dc);
      EndPaint(hwnd(), &ps);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_CHAR:
      // The window itself has the keyboard until Tab reaches a control.
      if (handleDialogKey(hwnd(), message, wParam)) return 0;
      return defaultProc(message, wParam, lParam);
    case WM_CLOSE:
      close();
      return 0;
    case WM_DESTROY:
      detachShadow(hwnd());
      shutdownShadowModule();
      enableOwner();
      return 0;
    case WM_NCDESTROY:
      rows_.clear();
      shown_.clear();
      return defaultProc(message, wParam, lParam);
    default:
      return defaultProc(message, wParam, lParam);
  }
}

}  // namespace tessaly
