// The shadow module on real windows: placement, following the target, the
// command message, nesting of the module for two windows, the hole under the
// target's region and the choice of painter.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/handles_win.h"
#include "effects/shadow_module_win.h"
#include "effects/shadow_win.h"
#include "tests/win/shadow_gui_support.h"
#include "ui/window_win.h"

namespace tessaly {
namespace {

// Checks attached shadows by what they leave behind: window rectangles, window properties, message
// results and, for the hole, single pixels. The usual path is to hold a ModuleUse, create a hidden
// Target, attach a ShadowInfo to it, act on the target and read the shadow's handle back from that
// record. The module's state is shared by the whole process, so a test has to end with its user
// count at zero, which the fixture checks. The target keeps a pointer to the record, so the tests
// detach, or destroy the target, before the record goes out of scope.
constexpr std::uint32_t kViolet = makeArgb(138, 43, 226, 255);

// Passes every message to the default procedure, so whatever happens to the shadow after a move,
// resize or command comes from the attached shadow code and not from this class.
class Target : public Window<Target> {
 public:
  static const wchar_t* className() { return L"TessalyShadowTestTarget"; }
  static HBRUSH background() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

  bool create(int x, int y, int width, int height) {
    // Without WS_VISIBLE the window starts hidden, and a popup with no border has exactly the
    // rectangle passed in, which the expected shadow rectangles are worked out from.
    return createWindow(0, L"target", WS_POPUP, x, y, width, height) != nullptr;
  }
  void destroy() { DestroyWindow(hwnd()); }
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return defaultProc(message, wParam, lParam);
  }
};

// One user of the module, as one window is: init on creation, shutdown on close.
class ModuleUse {
 public:
  ModuleUse() : ok_(initShadowModule()) {}
  ~ModuleUse() { shutdownShadowModule(); }
  // A copy would shut the module down a second time for a single init and upset the user count.
  ModuleUse(const ModuleUse&) = delete;
  ModuleUse& operator=(const ModuleUse&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// With the default size and offsets the shadow starts 21 pixels up and left of the target (6 - 27)
// and is 54 pixels wider and higher (27 on both sides). Painting stays on the CPU unless a test
// passes TRUE.
ShadowInfo violetInfo(float size = 27.0f, BOOL allowDirect2D = FALSE) {
  ShadowInfo info;
  info.color = kViolet;
  info.size = size;
  info.offsetX = 6;
  info.offsetY = 6;
  info.allowDirect2D = allowDirect2D;
  return info;
}

// The rectangle stays all zeros if the call fails, so a null or destroyed window is described as
// "0,0 0x0" and does not match an expected shadow.
RECT rectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Gives "left,top WIDTHxHEIGHT", so that one failed comparison shows the whole rectangle.
std::string describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// The lookup fails once the class has been unregistered for this module, which makes it a probe
// for whether the shadow module still holds its class.
bool classRegistered() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  return GetClassInfoExW(GetModuleHandleW(nullptr), L"umbelShadow", &wc) != FALSE;
}

class ShadowTest : public ::testing::Test {
 protected:
  void SetUp() override { TESSALY_REQUIRE_DISPLAY(); }
  // Runs after the test body's locals are destroyed, so a ModuleUse declared there has already
  // given up its use. It also runs after a skipped SetUp, when the body never started.
  void TearDown() override {
    ASSERT_EQ(shadowModule().users, 0) << "a test left the module in use";
  }
};

TEST_F(ShadowTest, SettingsSizedWindowGetsA509By254ShadowAt21PixelsUpAndLeft) {
  ModuleUse module;
  ASSERT_TRUE(module.ok());
  Target target;
  ASSERT_TRUE(target.create(300, 400, 455, 200));
  ShadowInfo info = violetInfo();
  ASSERT_TRUE(attachShadow(target.hwnd(), &info));
  ASSERT_NE(info.shadowWindow, nullptr);

  // 300 + 6 - 27 = 279 and 400 + 6 - 27 = 379; 455 + 2 * 27 = 509 and 200 + 2 * 27 = 254.
  EXPECT_EQ(describe(rectOf(info.shadowWindow)), "279,379 509x254");
  EXPECT_EQ(GetWindow(info.shadowWindow, GW_OWNER), target.hwnd());
  const LONG_PTR ex = GetWindowLongPtrW(info.shadowWindow, GWL_EXSTYLE);
  // Layered allows alpha for each pixel, transparent lets the mouse through to what lies below,
  // and no-activate keeps a click from taking the focus. The mask leaves other style bits free to
  // differ.
  EXPECT_EQ(ex & (WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE),
            WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE);
  EXPECT_TRUE(GetWindowLongPtrW(info.shadowWindow, GWL_STYLE) & WS_DISABLED);
  wchar_t name[64] = {};
  GetClassNameW(info.shadowWindow, name, 64);
  EXPECT_STREQ(name, L"umbelShadow");
  detachShadow(target.hwnd());
}

TEST_F(ShadowTest, ASecondAttachFailsAndChangesNothing) {
  ModuleUse module;
  Target target;
  ASSERT_TRUE(target.create(100, 100, 200, 100));
  ShadowInfo info = violetInfo();
  ASSERT_TRUE(attachShadow(target.hwnd(), &info));
  HWND shadow = info.shadowWindow;
  // Read after the first attachment, so this is already the replaced procedure; finding it
  // unchanged later shows that the window was not subclassed twice.
  const LONG_PTR proc = GetWindowLongPtrW(target.hwnd(), GWLP_WNDPROC);

  ShadowInfo other = violetInfo();
  EXPECT_FALSE(attachShadow(target.hwnd(), &other));
  EXPECT_FALSE(attachShadow(target.hwnd(), &info));
  EXPECT_EQ(info.shadowWindow, shadow);
  EXPECT_EQ(other.shadowWindow, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(target.hwnd(), GWLP_WNDPROC), proc);
  // The property holds the address of the caller's record itself, still the first one after both
  // refused calls.
  EXPECT_EQ(GetPropW(target.hwnd(), kShadowInfoProp), &info);
  detachShadow(target.hwnd());
}

// One shadow size and the whole-pixel radii expected from it. Sizes below 1 are raised to 1 in the
// record itself, so painting and moving then agree; only a fraction above 1 makes them differ, as
// 27.5 gives 27 when painted and 28 when moved.
struct SizeCase {
  const char* name;
  float size;
  int paintRadius;  // the repaint's radius
  int moveRadius;   // a move's radius
  float stored;     // the size left in the record after painting
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of SizeCase.
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from ShadowTest.
class ShadowSize : public ShadowTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ShadowSize, RepaintTruncatesMoveRoundsUp) {
  const SizeCase& c = GetParam();
  ModuleUse module;
  Target target;
  ASSERT_TRUE(target.create(100, 100, 200, 100));
  ShadowInfo info = violetInfo(c.size);
  ASSERT_TRUE(attachShadow(target.hwnd(), &info));
  EXPECT_EQ(info.size, c.stored);
  // For a 200x100 target at 100,100 and radius 27 this gives "79,79 254x154".
  const auto expected = [](int x, int y, int w, int h, int radius) {
    return describe(RECT{x + 6 - radius, y + 6 - radius, x + 6 - radius + w + 2 * radius,
                         y + 6 - radius + h + 2 * radius});
  };
  EXPECT_EQ(describe(rectOf(info.shadowWindow)), expected(100, 100, 200, 100, c.paintRadius));

  SetWindowPos(target.hwnd(), nullptr, 150, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT moved = rectOf(info.shadowWindow);
  // For size 27.5 the move puts the left edge at 150 + 6 - 28 = 128; the repaint below brings it
  // back to 150 + 6 - 27 = 129.
  EXPECT_EQ(moved.left, 150 + 6 - c.moveRadius);
  EXPECT_EQ(moved.top, 170 + 6 - c.moveRadius);

  EXPECT_EQ(SendMessageW(target.hwnd(), kShadowCommandMessage, 2, 0), 1);
  EXPECT_EQ(describe(rectOf(info.shadowWindow)), expected(150, 170, 200, 100, c.paintRadius));
  detachShadow(target.hwnd());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShadowSize,
                         ::testing::Values(SizeCase{"whole", 27.0f, 27, 27, 27.0f},
                                           SizeCase{"fraction", 27.5f, 27, 28, 27.5f},
                                           SizeCase{"half", 0.5f, 1, 1, 1.0f},
                                           SizeCase{"zero", 0.0f, 1, 1, 1.0f},
                                           SizeCase{"negative", -4.0f, 1, 1, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShadowTest, TheShadowHidesAndShowsWithItsTarget) {
  ModuleUse module;
  Target target;
  ASSERT_TRUE(target.create(100, 100, 200, 100));
  ShadowInfo info = violetInfo();
  ASSERT_TRUE(attachShadow(target.hwnd(), &info));
  ShowWindow(target.hwnd(), SW_SHOWNOACTIVATE);
  EXPECT_TRUE(IsWindowVisible(info.shadowWindow));
  ShowWindow(target.hwnd(), SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(info.shadowWindow));

  // Showing repaints: a resize made while hidden shows up.
  SetWindowPos(target.hwnd(), nullptr, 0, 0, 300, 120,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
  ShowWindow(target.hwnd(), SW_SHOWNOACTIVATE);
  EXPECT_TRUE(IsWindowVisible(info.shadowWindow));
  // The position still comes from 100 + 6 - 27 = 79, the size from the new 300x120 plus 54 each
  // way.
  EXPECT_EQ(describe(rectOf(info.shadowWindow)), "79,79 354x174");
  detachShadow(target.hwnd());
}

// Command 0 destroys the shadow window, 1 creates it and 2 repaints it. The result is 1 on success
// and 0 for an unknown command or a create when the shadow exists; a repaint without a shadow
// still counts as success.
TEST_F(ShadowTest, CommandMessageCreatesDestroysAndRepaints) {
  ModuleUse module;
  Target target;
  ASSERT_TRUE(target.create(100, 100, 200, 100));
  ShadowInfo info = violetInfo();
  ASSERT_TRUE(attachShadow(target.hwnd(), &info));
  // Kept apart because command 0 clears the handle in the record.
  HWND first = info.shadowWindow;

  EXPECT_EQ(SendMessageW(target.hwnd(), kShadowCommandMessage, 7, 0), 0) << "unknown command";
  EXPECT_EQ(SendMessageW(target.hwnd(), kShadowCommandMessage, 1, 0), 0) << "already there";
  EXPECT_EQ(SendMessageW(target.hwnd(), kShadowCommandMessage, 0, 0), 1);
  EXPECT_EQ(info.shadowWindow, nullptr);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(SendMessageW(target.hwnd(), kShadowCommandMessage, 2, 0), 1) << "nothing to paint";
  EXPECT_EQ(SendMessageW(target.hwnd(), kShadowCommandMessage, 1, 0), 1);
  EXPECT_TRUE(IsWindow(info.shadowWindow));
  detachShadow(target.hwnd());
}

TEST_F(ShadowTest, DetachPutsTheWindowBackAsItWas) {
  ModuleUse module;
  Target target;
  ASSERT_TRUE(target.create(100, 100, 200, 100));
  // Must be read before attaching, which replaces the procedure.
  const LONG_PTR original = GetWindowLongPtrW(target.hwnd(), GWLP_WNDPROC);
  ShadowInfo info = violetInfo();
  ASSERT_TRUE(attachShadow(target.hwnd(), &info));
  HWND shadow = info.shadowWindow;
  EXPECT_NE(GetWindowLongPtrW(target.hwnd(), GWLP_WNDPROC), original);

  detachShadow(target.hwnd());
  EXPECT_EQ(GetWindowLongPtrW(target.hwnd(), GWLP_WNDPROC), original);
  EXPECT_EQ(GetPropW(target.hwnd(), kShadowProcProp), nullptr);
  EXPECT_EQ(GetPropW(target.hwnd(), kShadowInfoProp), nullptr);
  EXPECT_FALSE(IsWindow(shadow));
  EXPECT_EQ(info.shadowWindow, nullptr);
  detachShadow(target.hwnd());  // a second detach does nothing

  ASSERT_TRUE(attachShadow(target.hwnd(), &info)) << "attachable again";
  detachShadow(target.hwnd());
}

TEST_F(ShadowTest, ATargetDestroyedWithoutDetachLeavesNoStaleShadowHandle) {
  ModuleUse module;
  Target target;
  ASSERT_TRUE(target.create(100, 100, 200, 100));
  ShadowInfo info = violetInfo();
  ASSERT_TRUE(attachShadow(target.hwnd(), &info));
  target.destroy();
  // DestroyWindow delivers its messages before it returns, so the record must be cleared by now
  // without any message loop.
  EXPECT_EQ(info.shadowWindow, nullptr);
}

// The user count goes 1, 2, 1, 0 and then 1 again. Only the step to zero may release the window
// class, since the remaining window still needs it.
TEST_F(ShadowTest, TwoWindowsOpenTogetherBothGetShadowsAndShadowsComeBackAfterBothClosed) {
  Target settings, password;
  ASSERT_TRUE(settings.create(100, 100, 455, 200));
  ASSERT_TRUE(password.create(700, 300, 250, 155));
  ShadowInfo settingsInfo = violetInfo(), passwordInfo = violetInfo();
  {
    auto settingsUse = std::make_unique<ModuleUse>();
    ASSERT_TRUE(settingsUse->ok());
    ASSERT_TRUE(attachShadow(settings.hwnd(), &settingsInfo));
    {
      ModuleUse passwordUse;
      ASSERT_TRUE(passwordUse.ok()) << "the second window reuses the registration";
      ASSERT_TRUE(attachShadow(password.hwnd(), &passwordInfo));
      EXPECT_TRUE(IsWindow(settingsInfo.shadowWindow));
      EXPECT_TRUE(IsWindow(passwordInfo.shadowWindow));
      detachShadow(password.hwnd());
    }
    // The password window has closed; the settings window's shadow still follows.
    EXPECT_TRUE(classRegistered());
    SetWindowPos(settings.hwnd(), nullptr, 0, 0, 300, 120,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(describe(rectOf(settingsInfo.shadowWindow)), "79,79 354x174");
    // Windows refuses to unregister a class while a window of it exists, so this shadow has to go
    // before the last use ends.
    detachShadow(settings.hwnd());
  }
  EXPECT_FALSE(classRegistered()) << "the last user releases the class";

  ModuleUse again;
  ASSERT_TRUE(again.ok());
  ASSERT_TRUE(attachShadow(password.hwnd(), &passwordInfo));
  EXPECT_TRUE(IsWindow(passwordInfo.shadowWindow));
  detachShadow(password.hwnd());
}

TEST_F(ShadowTest, WithoutTheModuleThereIsNoShadow) {
  Target target;
  ASSERT_TRUE(target.create(100, 100, 200, 100));
  ShadowInfo info = violetInfo();
  EXPECT_FALSE(attachShadow(target.hwnd(), &info));
  EXPECT_EQ(info.shadowWindow, nullptr);
  // The failed attachment keeps its properties until detached.
  EXPECT_NE(GetPropW(target.hwnd(), kShadowProcProp), nullptr);
  // Needed even though attaching failed: the failed call leaves its property on the window.
  detachShadow(target.hwnd());
  EXPECT_EQ(GetPropW(target.hwnd(), kShadowProcProp), nullptr);
}

struct HoleCase {
  const char* name;
  bool rounded;
};
void PrintTo(const HoleCase& c, std::ostream* os) {
  *os << c.name;
}

class ShadowHole : public ShadowTest, public ::testing::WithParamInterface<HoleCase> {};

// Renders straight into a canvas, with neither a ModuleUse nor a shadow window, and compares every
// pixel with a second picture painted without a hole.
TEST_P(ShadowHole, PixelsAreTransparentExactlyUnderTheTargetsRegion) {
  Target target;
  ASSERT_TRUE(target.create(200, 150, 250, 155));
  if (GetParam().rounded) {
    ASSERT_TRUE(roundWindowRegion(target.hwnd(), 15, 15));
  }
  ShadowLayout layout;
  const RECT r = rectOf(target.hwnd());
  ASSERT_TRUE(layoutShadow(r.left, r.top, r.right, r.bottom, 27.0f, 6, 6, layout));
  UniqueRegion hole(shadowHoleOf(target.hwnd(), layout));
  ShadowCanvas canvas;
  ASSERT_TRUE(renderShadowSoftware(canvas, layout, kViolet, hole.get()));

  // The expectation comes from the window's own region, in window pixels, and
  // from the picture before any hole was cut.
  UniqueRegion own(CreateRectRgn(0, 0, 0, 0));
  // GetWindowRgn copies into a region that must already exist, and returns ERROR when the window
  // has none, as in the plain case.
  const bool hasRegion = GetWindowRgn(target.hwnd(), own.get()) != ERROR;
  ASSERT_EQ(hasRegion, GetParam().rounded);
  std::vector<std::uint32_t> whole(static_cast<std::size_t>(layout.width) * layout.height);
  paintShadowPixels(whole, layout, kViolet);
  int holePixels = 0, cornerPixels = 0;
  for (int y = 0; y < layout.height; ++y) {
    for (int x = 0; x < layout.width; ++x) {
      // The rows are stored bottom first while y counts from the top, so y = 0 reads the last row
      // in memory.
      const std::size_t index = static_cast<std::size_t>(layout.height - 1 - y) * layout.width + x;
      // Window pixels, as the region uses: x equal to targetLeft is column 0 of the window.
      const int wx = x - layout.targetLeft, wy = y - layout.targetTop;
      const bool inRect = wx >= 0 && wy >= 0 && wx < 250 && wy < 155;
      const bool inRegion = inRect && (!hasRegion || PtInRegion(own.get(), wx, wy));
      if (inRegion) {
        ++holePixels;
        ASSERT_EQ(canvas.bits()[index], 0u) << "under the window at " << wx << "," << wy;
      } else {
        // Inside the window's rectangle but outside its region, as at a rounded corner: the shadow
        // must show there.
        if (inRect) ++cornerPixels;
        ASSERT_EQ(canvas.bits()[index], whole[index])
            << "cut outside the window at " << wx << "," << wy;
      }
    }
  }
  // These counts keep the loop from passing without having met a hole, or a corner in the rounded
  // case.
  EXPECT_GT(holePixels, 0);
  EXPECT_EQ(cornerPixels > 0, GetParam().rounded);
}

INSTANTIATE_TEST_SUITE_P(Regions, ShadowHole,
                         ::testing::Values(HoleCase{"rounded", true}, HoleCase{"plain", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShadowTest, TheCpuPaintsWhenDirect2DIsNotAllowed) {
  ModuleUse module;
  Target target;
  ASSERT_TRUE(target.create(100, 100, 200, 100));
  ShadowInfo info = violetInfo(27.0f, FALSE);
  // The module outlives each test, so a painter left from an earlier one could otherwise satisfy
  // the check.
  shadowModule().lastPainter = ShadowPainter::None;
  ASSERT_TRUE(attachShadow(target.hwnd(), &info));
  EXPECT_EQ(shadowModule().lastPainter, ShadowPainter::Software);
  detachShadow(target.hwnd());
}

TEST_F(ShadowTest, Direct2DPaintsAndComesBackAfterDeviceLoss) {
  ModuleUse module;
  ASSERT_TRUE(module.ok());
  // Read only after init. The skip returns from the body, which still destroys the ModuleUse.
  if (!shadowModule().direct2DReady) {
    GTEST_SKIP() << "this system offers no Direct3D 11 hardware device with Direct2D's "
                    "Gaussian blur; the CPU painter draws every shadow";
  }
  Target target;
  ASSERT_TRUE(target.create(100, 100, 455, 200));
  ShadowInfo info = violetInfo(27.0f, TRUE);
  shadowModule().lastPainter = ShadowPainter::None;
  ASSERT_TRUE(attachShadow(target.hwnd(), &info));
  EXPECT_EQ(shadowModule().lastPainter, ShadowPainter::Direct2D);
  EXPECT_EQ(describe(rectOf(info.shadowWindow)), "79,79 509x254");

  // The objects go behind the module's back, as on device loss.
  releaseDirect2DObjects(shadowModule());
  shadowModule().lastPainter = ShadowPainter::None;
  // The repaint has to rebuild the released objects and use them at once, not fall back to the
  // CPU.
  EXPECT_EQ(SendMessageW(target.hwnd(), kShadowCommandMessage, 2, 0), 1);
  EXPECT_EQ(shadowModule().lastPainter, ShadowPainter::Direct2D);
  EXPECT_NE(shadowModule().deviceContext, nullptr);
  detachShadow(target.hwnd());
}

}  // namespace
}  // namespace tessaly
