// The control layer the password prompt (and the settings window) is built
// from: geometry, routing of notifications to the right control, the masked
// box's value, keys and change events, and the frame's background and drag.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/button_win.h"
#include "ui/label_win.h"
#include "ui/masked_edit_win.h"
#include "ui/window_frame_win.h"
#include "ui/window_win.h"
#include "tests/win/shadow_gui_support.h"

namespace tessaly {
namespace {

// A bare popup parent for the controls under test. It stands at screen position 100,100 and
// measures 250 by 155, figures the drag test at the end relies on when it computes its points.
class Host : public Window<Host> {
 public:
  static const wchar_t* className() { return L"TessalyControlTestHost"; }
  static HBRUSH background() { return nullptr; }

  bool create() { return createWindow(0, L"host", WS_POPUP, 100, 100, 250, 155) != nullptr; }
  void destroy() { DestroyWindow(hwnd()); }

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // Control::route gets each message first and fills result when it returns true; what it
    // declines falls through to the default procedure.
    if (Control::route(message, wParam, lParam, result)) return result;
    return defaultProc(message, wParam, lParam);
  }
};

// Sends WM_CHAR straight to the box, so no focus or message loop is needed and the text is in
// place on return. No WM_KEYDOWN goes with it, so typing this way sends the box no key message.
void typeText(HWND edit, const std::wstring& text) {
  for (wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 1);
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TESSALY_REQUIRE_DISPLAY();
    ASSERT_TRUE(host.create());
  }
  Host host;
};

TEST_F(ControlsTest, GeometryIsInTheParentsClientCoordinates) {
  Label label;
  ASSERT_TRUE(label.create(host.hwnd(), {82, 2, 80, 26}, "密码验证"));
  // Were these screen coordinates, the host's position would show in them: 182,102 instead of
  // 82,2.
  EXPECT_EQ(label.bounds(), (Rect{82, 2, 80, 26}));
  label.setLeft(10);
  label.setTop(20);
  label.setWidth(30);
  label.setHeight(40);
  EXPECT_EQ(label.bounds(), (Rect{10, 20, 30, 40}));
  EXPECT_EQ(label.text(), "密码验证");
  label.setText("设置");
  EXPECT_EQ(label.text(), "设置");
}

TEST_F(ControlsTest, VisibleAndDisabledFollowTheirSetters) {
  Button button;
  // The last argument creates the button hidden, which the next line checks before any setter has
  // run.
  ASSERT_TRUE(button.create(host.hwnd(), {77, 107, 90, 26}, "确认", false));
  EXPECT_FALSE(button.visible());
  button.setVisible(true);
  EXPECT_TRUE(button.visible());
  EXPECT_FALSE(button.disabled());
  button.setDisabled(true);
  EXPECT_TRUE(button.disabled());
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  button.click();
  EXPECT_EQ(clicks, 0) << "a disabled button must not click";
}

TEST_F(ControlsTest, ANotificationReachesOnlyTheControlThatSentIt) {
  Button first, second;
  ASSERT_TRUE(first.create(host.hwnd(), {0, 0, 50, 20}, "a"));
  ASSERT_TRUE(second.create(host.hwnd(), {60, 0, 50, 20}, "b"));
  std::vector<char> clicked;
  first.onClick = [&] { clicked.push_back('a'); };
  second.onClick = [&] { clicked.push_back('b'); };
  // Clicked in the reverse of creation order, so a route that picked the first control created
  // would record a, a and fail.
  second.click();
  first.click();
  EXPECT_EQ(clicked, (std::vector<char>{'b', 'a'}));
  // Owner-drawn controls are told apart from menus by a non-zero identifier.
  EXPECT_NE(GetDlgCtrlID(first.hwnd()), 0);
  EXPECT_NE(GetDlgCtrlID(first.hwnd()), GetDlgCtrlID(second.hwnd()));

  // A command from a window that is not one of ours is left to the parent.
  HWND foreign = CreateWindowExW(0, L"BUTTON", L"x", WS_CHILD, 0, 0, 1, 1, host.hwnd(), nullptr,
                                 nullptr, nullptr);
  // For WM_COMMAND the sender's handle travels in lParam. The foreign button has a real window
  // under the same parent but no Control object, so route must return false and the lookup must
  // give null.
  LRESULT result = 0;
  EXPECT_FALSE(Control::route(WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                              reinterpret_cast<LPARAM>(foreign), result));
  EXPECT_EQ(Control::fromHandle(foreign), nullptr);
}

TEST_F(ControlsTest, MaskedEditKeepsTheTypedTextAndReportsUserChangesOnly) {
  MaskedEdit edit;
  ASSERT_TRUE(edit.create(host.hwnd(), {41, 56, 168, 26}));
  EXPECT_EQ(edit.mask(), L'*');
  EXPECT_EQ(edit.value(), "");
  int changes = 0;
  edit.onChange = [&] { ++changes; };

  edit.setValue("preset");
  EXPECT_EQ(changes, 0) << "a value set by code is not a user change";
  // Emptied again so that the typed text below is compared on its own.
  edit.setValue("");

  typeText(edit.hwnd(), L"k3vt密");
  EXPECT_EQ(edit.value(), "k3vt密");
  // Only that a change was reported is checked, not one report per character.
  EXPECT_GT(changes, 0);

  // Enter is a key event, not text.
  std::vector<unsigned> keys;
  edit.onKeyDown = [&](unsigned vk) { keys.push_back(vk); };
  // Sent directly, the key press is not translated into a character, so the test sends the
  // carriage return itself, as a message loop would.
  SendMessageW(edit.hwnd(), WM_KEYDOWN, VK_RETURN, 1);
  SendMessageW(edit.hwnd(), WM_CHAR, L'\r', 1);
  EXPECT_EQ(keys, (std::vector<unsigned>{VK_RETURN}));
  EXPECT_EQ(edit.value(), "k3vt密");
}

TEST_F(ControlsTest, AKeyHandlerMayCloseTheWindowAndFreeTheControls) {
  auto edit = std::make_unique<MaskedEdit>();
  ASSERT_TRUE(edit->create(host.hwnd(), {41, 56, 168, 26}));
  HWND editWindow = edit->hwnd();
  // The handler is a member of the edit it frees, so its own owner is gone when it returns. The
  // code that called it must not touch the control afterwards.
  edit->onKeyDown = [&](unsigned) {
    host.destroy();
    edit.reset();
  };
  SendMessageW(editWindow, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_FALSE(IsWindow(editWindow));
  EXPECT_EQ(edit, nullptr);
}

TEST_F(ControlsTest, ControlsForgetTheirWindowsWhenTheParentGoes) {
  Label label;
  MaskedEdit edit;
  ASSERT_TRUE(label.create(host.hwnd(), {0, 0, 10, 10}, "x"));
  ASSERT_TRUE(edit.create(host.hwnd(), {0, 20, 10, 10}));
  host.destroy();
  EXPECT_FALSE(label.exists());
  EXPECT_FALSE(edit.exists());
  EXPECT_EQ(edit.value(), "");
  label.setText("after");  // harmless on a control without a window
}

TEST_F(ControlsTest, FramePaintsTheBackgroundAndDragsByEmptySpots) {
  Label label;
  ASSERT_TRUE(label.create(host.hwnd(), {82, 2, 80, 26}, "密码验证"));
  {
    // The inner block ends the frame's life before the last check, while the host window still
    // exists.
    WindowFrame frame;
    ASSERT_TRUE(frame.create(host.hwnd(), {12, 4, 24, 24}, RGB(255, 255, 255)));

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC because a bitmap compatible with a fresh memory DC would be
    // monochrome and lose the colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 250, 155);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(SendMessageW(host.hwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_EQ(GetPixel(dc, 200, 140), RGB(255, 255, 255));
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);

    // A label without colours of its own gets the frame's background.
    HDC labelDc = GetDC(label.hwnd());
    const LRESULT brush =
        SendMessageW(host.hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(labelDc),
                     reinterpret_cast<LPARAM>(label.hwnd()));
    LOGBRUSH lb{};
    // The reply to WM_CTLCOLORSTATIC is a brush handle; its colour is read back through LOGBRUSH.
    GetObjectW(reinterpret_cast<HBRUSH>(brush), sizeof(lb), &lb);
    EXPECT_EQ(lb.lbColor, RGB(255, 255, 255));
    ReleaseDC(label.hwnd(), labelDc);

    // WM_NCHITTEST takes screen coordinates: client point 200,140 plus the host's origin 100,100
    // gives 300,240. Answering HTCAPTION there makes Windows move the window as if by its title
    // bar.
    const LPARAM emptySpot = MAKELPARAM(100 + 200, 100 + 140);
    EXPECT_EQ(SendMessageW(host.hwnd(), WM_NCHITTEST, 0, emptySpot), HTCAPTION);
    frame.setDraggable(false);
    EXPECT_EQ(SendMessageW(host.hwnd(), WM_NCHITTEST, 0, emptySpot), HTCLIENT);
  }
  // The frame is gone: the window is plain again.
  EXPECT_EQ(SendMessageW(host.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(300, 240)), HTCLIENT);
}

}  // namespace
}  // namespace tessaly
