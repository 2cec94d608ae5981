#include "nativeclock/native_clock_win.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/text_win.h"
#include "display/covered_win.h"
#include "nativeclock/burn_in_drift.h"
#include "nativeclock/date_line.h"

namespace tessaly {

namespace {

using flipclock::CardValue;
using flipclock::FlipFrame;

constexpr UINT_PTR kSecondTimer = 1;
constexpr UINT_PTR kFrameTimer = 2;
// How late the system may fire each timer to wake the processor together with
// other timers: a flip may start that much past its second, a frame that much
// past its time (frames fall due at times counted from the flip's start, so a
// late one does not push the next).
constexpr ULONG kSecondSlackMs = 15;
constexpr ULONG kFrameSlackMs = 5;

// SetCoalescableTimer where the system has it (Windows 8 on), else SetTimer.
void setTimer(HWND window, UINT_PTR id, UINT ms, ULONG slackMs) {
  using Coalescable = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC, ULONG);
  static const auto coalescable = reinterpret_cast<Coalescable>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetCoalescableTimer")));
  if (coalescable && coalescable(window, id, ms, nullptr, slackMs)) return;
  SetTimer(window, id, ms, nullptr);
}

flipclock::ClockValues valuesNow(const NativeClockLook& look) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return flipclock::valuesAt(now.wHour, now.wMinute, now.wSecond, look.twelveHour,
                             look.leadingZero);
}

std::array<CardValue, 3> asCards(const flipclock::ClockValues& v) {
  return {v.hour, v.minute, v.second};
}

}  // namespace

NativeClockView::~NativeClockView() {
  destroy();
}

bool NativeClockView::create(HWND parent, const RECT& area, const NativeClockLook& look) {
  destroy();
  look_ = look;
  dayBrightness_ = look.brightness;
  followMinute();
  const HWND view = createWindow(0, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, area.left,
                                 area.top, area.right - area.left, area.bottom - area.top, parent);
  if (!view) return false;
  // Wine sends WM_SIZE during creation; Windows need not.
  if (cards_.empty()) {
    RECT client{};
    GetClientRect(view, &client);
    layout(client.right, client.bottom);
  }
  // Above the loading screen's controls.
  SetWindowPos(view, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

void NativeClockView::destroy() {
  if (exists()) DestroyWindow(hwnd());
  cards_.clear();
  faces_.clear();
  painter_.release();
  framePeriodMs_ = 0;
  unseen_ = false;
  minuteOfDay_ = -1;
  date_.clear();
  dateFont_.reset();
  dateFontPx_ = 0;
}

void NativeClockView::fitToParent() {
  if (!exists()) return;
  RECT client{};
  GetClientRect(GetParent(hwnd()), &client);
  MoveWindow(hwnd(), 0, 0, client.right, client.bottom, TRUE);
}

void NativeClockView::setSeen(bool seen) {
  if (!exists() || seen != unseen_) return;
  unseen_ = !seen;
  if (unseen_) {
    KillTimer(hwnd(), kSecondTimer);
    KillTimer(hwnd(), kFrameTimer);
    framePeriodMs_ = 0;
    return;
  }
  followMinute();
  const auto values = asCards(valuesNow(look_));
  for (std::size_t i = 0; i < cards_.size() && i < values.size(); ++i) {
    Card& card = cards_[i];
    card.model = flipclock::FlipCard(values[i]);
    card.frame = {};
    card.shownFace.reset();
    card.nextFace.reset();
  }
  InvalidateRect(hwnd(), nullptr, FALSE);
  scheduleTick();
}

double NativeClockView::nowMs() const {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::vector<flipclock::CardBox> NativeClockView::boxesFor(int width, int height) const {
  using namespace std::chrono;
  const auto minute = duration_cast<minutes>(system_clock::now().time_since_epoch()).count();
  return flipclock::driftedCards(width, height, look_.seconds, look_.drift, minute);
}

void NativeClockView::drift() {
  RECT client{};
  GetClientRect(hwnd(), &client);
  const std::vector<flipclock::CardBox> boxes = boxesFor(client.right, client.bottom);
  if (boxes.size() != cards_.size()) return;
  bool moved = false;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (cards_[i].box == boxes[i]) continue;
    cards_[i].box = boxes[i];
    moved = true;
  }
  // The whole window: the old places turn black, the cards compose anew.
  if (moved) InvalidateRect(hwnd(), nullptr, FALSE);
}

void NativeClockView::layout(int width, int height) {
  const std::vector<flipclock::CardBox> boxes = boxesFor(width, height);
  const bool resized = cards_.size() != boxes.size() ||
                       (!cards_.empty() && cards_.front().box.size != boxes.front().size);
  if (!resized) {
    for (std::size_t i = 0; i < boxes.size(); ++i) cards_[i].box = boxes[i];
    return;
  }
  // A new size starts the cards afresh, showing the time without a flip.
  const auto values = asCards(valuesNow(look_));
  cards_ = std::vector<Card>(boxes.size());
  framePeriodMs_ = 0;
  KillTimer(hwnd(), kFrameTimer);
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    Card& card = cards_[i];
    card.box = boxes[i];
    card.model = flipclock::FlipCard(values[i]);
    if (card.box.size > 0) card.surface.make(card.box.size);
  }
}

void NativeClockView::ensureFaces(Card& card) {
  if (!card.shownFace) card.shownFace = faceOf(card.model.shown(), card.box.size);
  if (card.model.flipping() && !card.nextFace) {
    card.nextFace = faceOf(card.model.next(), card.box.size);
  }
}

std::shared_ptr<const flipclock::Image> NativeClockView::faceOf(const CardValue& value, int size) {
  return faces_.face({size, look_.brightness, look_.twelveHour, look_.colours}, value,
                     [&](flipclock::Image& face) {
                       painter_.paint(value, size, look_.brightness, look_.twelveHour,
                                      look_.colours, face);
                     });
}

void NativeClockView::scheduleTick() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Just past the next whole second, so that the tick reads the new second.
  setTimer(hwnd(), kSecondTimer, 1000 - now.wMilliseconds + 2, kSecondSlackMs);
}

void NativeClockView::tick() {
  scheduleTick();
  followMinute();
  const auto values = asCards(valuesNow(look_));
  const double now = nowMs();
  // A hidden or covered view only keeps its cards' values: no frames, nothing
  // drawn.
  const bool hidden = !IsWindowVisible(hwnd()) || coveredByOwnWindow(hwnd());
  bool started = false;
  bool minuteFlips = false;
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    Card& card = cards_[i];
    if (!card.surface.bits) continue;
    if (card.model.flipping()) advance(card, now, !hidden);
    if (!card.model.update(values[i], now)) continue;
    card.frame = flipclock::flipFrameAt(0);
    card.flipStartMs = now;
    started = true;
    if (i == 1) minuteFlips = true;
  }
  // The step goes with the minute card's flip, never on its own.
  if (minuteFlips && look_.drift) drift();
  if (hidden || !started) return;
  frame();
}

bool NativeClockView::advance(Card& card, double now, bool draw) {
  const FlipFrame next = card.model.advance(now);
  const flipclock::RowSpan rows = flipclock::rowsChanged(card.frame, next, card.box.size);
  const bool done = next.phase == FlipFrame::Phase::kDone;
  // Frames in which the moving edge would travel less than a pixel wait,
  // as the page's do.
  if (!done && next.phase == card.frame.phase &&
      std::abs(next.oldUpper - card.frame.oldUpper) * card.box.size / 2 < 1 &&
      std::abs(next.newLower - card.frame.newLower) * card.box.size / 2 < 1) {
    return true;
  }
  card.frame = next;
  if (done) {
    card.shownFace = std::move(card.nextFace);
    card.nextFace.reset();
  }
  if (draw && !rows.empty()) drawRows(card, rows);
  return !done;
}

void NativeClockView::drawRows(Card& card, flipclock::RowSpan rows) {
  // Straight onto the window: through WM_PAINT each frame would cost an
  // invalidation, a message and the update region's round trips as well (under
  // Wine each a request to its server), for the same pixels.
  const HDC dc = GetDC(hwnd());
  if (!dc) {
    const RECT dirty{card.box.left, card.box.top + rows.top, card.box.left + card.box.size,
                     card.box.top + rows.bottom};
    InvalidateRect(hwnd(), &dirty, FALSE);
    return;
  }
  composeRows(card, rows);
  BitBlt(dc, card.box.left, card.box.top + rows.top, card.box.size, rows.bottom - rows.top,
         card.surface.dc.get(), 0, rows.top, SRCCOPY);
  ReleaseDC(hwnd(), dc);
}

void NativeClockView::composeRows(Card& card, flipclock::RowSpan rows) {
  ensureFaces(card);
  const flipclock::Image* shown = card.shownFace.get();
  const flipclock::Image* next = card.nextFace ? card.nextFace.get() : shown;
  if (shown && !shown->empty() && next && !next->empty()) {
    flipclock::composeCard(*shown, *next, card.frame, rows, card.surface.bits, card.box.size);
  }
  GdiFlush();
}

void NativeClockView::frame() {
  const double now = nowMs();
  for (Card& card : cards_) {
    if (card.model.flipping()) advance(card, now, true);
  }
  scheduleFrame(now);
}

void NativeClockView::scheduleFrame(double now) {
  double due = -1;
  for (const Card& card : cards_) {
    if (!card.model.flipping()) continue;
    const double at =
        card.flipStartMs + flipclock::nextFrameMs(now - card.flipStartMs, card.box.size);
    if (due < 0 || at < due) due = at;
  }
  if (due < 0) {
    framePeriodMs_ = 0;
    KillTimer(hwnd(), kFrameTimer);
    return;
  }
  // Frames fall due at even steps: a timer that already fires about when the
  // next one is due is left to repeat rather than set again each frame.
  const auto delay = static_cast<UINT>(std::max(1.0, std::ceil(due - now)));
  if (framePeriodMs_ != 0 && delay + kFrameSlackMs >= framePeriodMs_ &&
      delay <= framePeriodMs_ + kFrameSlackMs) {
    return;
  }
  framePeriodMs_ = delay;
  setTimer(hwnd(), kFrameTimer, delay, kFrameSlackMs);
}

void NativeClockView::paint() {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd(), &ps);
  if (!dc) return;
  // The DC is the window's own: the clipping and text settings below must
  // not outlive this paint.
  const int saved = SaveDC(dc);
  for (Card& card : cards_) {
    if (!card.surface.bits) continue;
    const RECT box{card.box.left, card.box.top, card.box.left + card.box.size,
                   card.box.top + card.box.size};
    RECT part{};
    if (!IntersectRect(&part, &box, &ps.rcPaint)) continue;
    composeRows(card, {part.top - box.top, part.bottom - box.top});
    BitBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top,
           card.surface.dc.get(), part.left - box.left, part.top - box.top, SRCCOPY);
    ExcludeClipRect(dc, box.left, box.top, box.right, box.bottom);
  }
  FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (!date_.empty()) paintDate(dc, ps.rcPaint);
  RestoreDC(dc, saved);
  EndPaint(hwnd(), &ps);
}

void NativeClockView::followMinute() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const int minute = now.wHour * 60 + now.wMinute;
  if (minute == minuteOfDay_) return;
  minuteOfDay_ = minute;
  const double brightness =
      look_.night.on && flipclock::inNightWindow(minute, look_.night.start, look_.night.end)
          ? flipclock::brightnessFactor(look_.night.brightness)
          : dayBrightness_;
  const std::wstring date =
      look_.dateLine ? widen(flipclock::dateLineText(now.wMonth, now.wDay, now.wDayOfWeek))
                     : std::wstring();
  const bool dimmed = brightness != look_.brightness;
  const bool redated = date != date_;
  date_ = date;
  if (dimmed) {
    // Every face is drawn again at the new brightness, a flip's included.
    look_.brightness = brightness;
    for (Card& card : cards_) {
      card.shownFace.reset();
      card.nextFace.reset();
    }
  }
  if (!exists()) return;
  if (dimmed) {
    InvalidateRect(hwnd(), nullptr, FALSE);
  } else if (redated) {
    const RECT rows = dateRect();
    InvalidateRect(hwnd(), &rows, FALSE);
  }
}

RECT NativeClockView::dateRect() const {
  RECT client{};
  GetClientRect(hwnd(), &client);
  const flipclock::LineBox line =
      flipclock::dateLineBox(client.right, client.bottom, look_.seconds);
  // The drift moves the line with the cards.
  const std::vector<flipclock::CardBox> home =
      flipclock::layoutCards(client.right, client.bottom, look_.seconds);
  int dx = 0, dy = 0;
  if (!home.empty() && !cards_.empty()) {
    dx = cards_.front().box.left - home.front().left;
    dy = cards_.front().box.top - home.front().top;
  }
  return {dx, line.top + dy, client.right + dx, line.top + line.height + dy};
}

void NativeClockView::paintDate(HDC dc, const RECT& dirty) {
  RECT rows = dateRect();
  RECT part{};
  const int pixels = rows.bottom - rows.top;
  if (pixels <= 0 || !IntersectRect(&part, &rows, &dirty)) return;
  if (!dateFont_ || dateFontPx_ != pixels) {
    // A face with Chinese characters, by name or by its character set.
    dateFont_.reset(CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                VARIABLE_PITCH | FF_SWISS, L"Microsoft YaHei"));
    dateFontPx_ = pixels;
  }
  if (!dateFont_) return;
  // The cards' grey at the clock's brightness.
  const int grey = std::clamp(static_cast<int>(std::lround(0xBC * look_.brightness)), 0, 255);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(grey, grey, grey));
  const HGDIOBJ old = SelectObject(dc, dateFont_.get());
  DrawTextW(dc, date_.c_str(), static_cast<int>(date_.size()), &rows,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  SelectObject(dc, old);
}

LRESULT NativeClockView::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      scheduleTick();
      return 0;
    case WM_SIZE:
      layout(LOWORD(lParam), HIWORD(lParam));
      InvalidateRect(hwnd(), nullptr, FALSE);
      return 0;
    case WM_TIMER:
      if (wParam == kSecondTimer) {
        tick();
      } else if (wParam == kFrameTimer) {
        frame();
      }
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT paints every pixel
    case WM_PAINT:
      paint();
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd(), kSecondTimer);
      KillTimer(hwnd(), kFrameTimer);
      return 0;
    default:
      break;
  }
  return defaultProc(message, wParam, lParam);
}

}  // namespace tessaly
