// NativeClockView: the flip clock drawn by the program itself, for machines
// without a web view runtime. A child window that fills the area it is given
// with the page's row of cards. Each card lives in an off-screen bitmap; a
// timer at every second boundary starts the flips, and while a card flips only
// the rows of that card that moved are composed and painted, in a fixed number
// of frames per flip. Between flips, and while nothing of the view shows,
// nothing is drawn. Faces are painted once per value and kept.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/handles_win.h"
#include "nativeclock/card_colours.h"
#include "nativeclock/card_face_win.h"
#include "nativeclock/face_cache.h"
#include "nativeclock/flip_card_raster.h"
#include "nativeclock/flip_clock_model.h"
#include "nativeclock/night_dimming.h"
#include "config/settings.h"
#include "ui/window_win.h"

namespace tessaly {

struct NativeClockLook {
  bool twelveHour = true;
  double brightness = 1.2;  // flipclock::brightnessFactor of the settings
  bool seconds = true;
  bool drift = false;  // the slow drift against burn-in (burn_in_drift.h)
  // The date line under the cards (date_line.h), and the night's brightness in
  // place of the day's (night_dimming.h), looked at with each minute.
  bool dateLine = false;
  flipclock::NightDimming night;
  bool leadingZero = false;  // 前导零: the twelve-hour hour with two digits
  flipclock::CardColours colours = flipclock::kClassicColours;  // of 配色
};

// The hour format, brightness, drift, date line, night dimming, leading zero
// and colours of the settings, with seconds.
inline NativeClockLook nativeClockLook(const AppSettings& settings) {
  return {settings.hourMode == kHour12,
          flipclock::brightnessFactor(settings.brightness),
          true,
          settings.burnInDrift,
          settings.dateLine,
          {settings.nightDim, settings.nightStart, settings.nightEnd, settings.nightBrightness},
          settings.leadingZero,
          flipclock::cardColours(settings)};
}

class NativeClockView : public Window<NativeClockView> {
 public:
  NativeClockView() = default;
  ~NativeClockView();

  static const wchar_t* className() { return L"TessalyNativeClock"; }
  static HBRUSH background() { return nullptr; }  // every pixel is painted
  // A DC of its own, kept from frame to frame: a common one is set up anew at
  // each GetDC (its font selected, which under Wine asks the X server's
  // settings every time).
  static UINT classStyle() { return CS_OWNDC; }

  // A child of `parent` covering `area` of its client area, showing the time
  // at once. Replaces a view made earlier.
  bool create(HWND parent, const RECT& area, const NativeClockLook& look);
  void destroy();
  // Covers the parent's whole client area.
  void fitToParent();
  // Unseen, both timers stop; seen again, the cards show the current time at
  // once, without the flips missed meanwhile.
  void setSeen(bool seen);

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct Card {
    flipclock::FlipCard model{{}};
    flipclock::CardBox box;
    flipclock::FlipFrame frame;                         // the frame to paint
    double flipStartMs = 0;                             // when the running flip began
    std::shared_ptr<const flipclock::Image> shownFace;  // face of model.shown()
    std::shared_ptr<const flipclock::Image> nextFace;   // face of model.next() while flipping
    DibSurface surface;
  };

  void layout(int width, int height);
  // The cards' boxes for `width` x `height`, moved by the drift of this minute.
  std::vector<flipclock::CardBox> boxesFor(int width, int height) const;
  // Moves the cards to this minute's drift, with the minute card's flip.
  void drift();
  // Renders the faces a card's next paint needs.
  void ensureFaces(Card& card);
  void tick();
  void frame();
  // The frame timer for the next frame any flipping card needs, or none.
  void scheduleFrame(double now);
  // Moves a flipping card to the frame at `now`; with `draw`, invalidates the
  // rows that changed. Returns whether the card still flips.
  bool advance(Card& card, double now, bool draw);
  // Composes rows of a card into its bitmap, and with drawRows onto the window.
  void composeRows(Card& card, flipclock::RowSpan rows);
  void drawRows(Card& card, flipclock::RowSpan rows);
  void scheduleTick();
  void paint();
  std::shared_ptr<const flipclock::Image> faceOf(const flipclock::CardValue& value, int size);
  double nowMs() const;
  // With a new local minute: the brightness of the night or the day, and the
  // date. What changed is drawn again.
  void followMinute();
  // The date line's rows, moved with the cards.
  RECT dateRect() const;
  void paintDate(HDC dc, const RECT& dirty);

  NativeClockLook look_;
  std::vector<Card> cards_;
  CardFacePainter painter_;
  // Faces are kept whole up to 84 MB (63 of 576 x 576 pixels at 1920 x 1080,
  // 15 of 1159 x 1159 at 3840 x 2160), packed past that (some 80 KB each at
  // 3840 x 2160): every face a clock shows is kept, on a 4K screen too.
  flipclock::FaceCache faces_{112u << 20};
  double dayBrightness_ = 1.2;  // look_.brightness as given
  int minuteOfDay_ = -1;
  std::wstring date_;  // empty without the date line
  UniqueFont dateFont_;
  int dateFontPx_ = 0;
  // The frame timer's period while it runs, else 0.
  UINT framePeriodMs_ = 0;
  bool unseen_ = false;
};

}  // namespace tessaly
