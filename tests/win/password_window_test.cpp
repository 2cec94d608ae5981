// PasswordWindow opened modally on a real message loop: its layout and shadow
// while open, submitting by Enter or by 确认, and what closing leaves behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "base/pump_win.h"
#include "effects/shadow_module_win.h"
#include "gate/password_window_win.h"
#include "tests/win/shadow_gui_support.h"
#include "tests/win/test_window.h"
#include "ui/window_win.h"

namespace tessaly {
namespace {

class Owner : public Window<Owner> {
 public:
  static const wchar_t* className() { return L"TessalyPasswordTestOwner"; }
  static HBRUSH background() { return nullptr; }
  // Topmost, as ClockWindow is while the clock is up.
  bool create() {
    return createWindow(WS_EX_TOPMOST, L"owner", WS_POPUP, 0, 0, 100, 100) != nullptr;
  }
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return defaultProc(message, wParam, lParam);
  }
};

// Runs `step` once inside the prompt's modal loop, as soon as the prompt is
// fully open (its creation itself pumps messages for a while).
class InsideTheLoop {
 public:
  InsideTheLoop(PasswordWindow& prompt, std::function<void()> step) {
    prompt_ = &prompt;
    step_ = std::move(step);
    timer_ = SetTimer(nullptr, 0, 20, &InsideTheLoop::fire);
  }
  ~InsideTheLoop() {
    KillTimer(nullptr, timer_);
    step_ = nullptr;
  }

 private:
  static void CALLBACK fire(HWND, UINT, UINT_PTR id, DWORD) {
    if (!prompt_->exists() || !IsWindowVisible(prompt_->hwnd())) return;
    KillTimer(nullptr, id);
    if (auto step = std::exchange(step_, nullptr)) step();
  }
  static inline PasswordWindow* prompt_ = nullptr;
  static inline std::function<void()> step_;
  UINT_PTR timer_ = 0;
};

Rect boundsOf(const Control& c) {
  return c.bounds();
}

class PasswordWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TESSALY_REQUIRE_DISPLAY();
    // An earlier test's last window posted the quit that ends a program's loop.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    ASSERT_TRUE(owner.create());
  }
  void type(const std::wstring& text) {
    for (wchar_t c : text) SendMessageW(prompt.entryBox().hwnd(), WM_CHAR, c, 1);
  }

  Owner owner;
  ShadowInfo shadow{};
  PasswordWindow prompt{shadow};
  std::optional<std::string> submitted;
  std::optional<std::string> boxAtSubmit;  // what the entry box holds while its text is judged
  PasswordWindow::SubmitHandler record = [this](const std::string& entry) {
    submitted = entry;
    boxAtSubmit = prompt.entryBox().value();
    return entry == "right";
  };
};

TEST_F(PasswordWindowTest, OpensAsTheRoundedShadowedModalPromptAndIgnoresASecondOpening) {
  bool checked = false;
  InsideTheLoop step(prompt, [&] {
    HWND w = prompt.hwnd();
    ASSERT_NE(w, nullptr);
    wchar_t caption[32] = {};
    GetWindowTextW(w, caption, 32);
    EXPECT_STREQ(caption, L"密码验证");
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 250);
    EXPECT_EQ(r.bottom - r.top, 155);
    EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Laid out in 96-DPI pixels: Windows scales it, and its shadow, as a whole.
    EXPECT_EQ(testing::awarenessOf(w), DPI_AWARENESS_UNAWARE);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_FALSE(IsWindowEnabled(owner.hwnd())) << "modal: the owner waits";

    EXPECT_EQ(boundsOf(prompt.titleLabel()), (Rect{82, 2, 80, 26}));
    EXPECT_EQ(prompt.titleLabel().text(), "密码验证");
    EXPECT_EQ(boundsOf(prompt.entryBox()), (Rect{41, 56, 168, 26}));
    EXPECT_EQ(prompt.entryBox().value(), "");
    EXPECT_NE(prompt.entryBox().mask(), 0) << "typed characters are masked";
    EXPECT_EQ(boundsOf(prompt.confirmButton()), (Rect{77, 107, 90, 26}));
    EXPECT_EQ(prompt.confirmButton().text(), "确认");
    EXPECT_EQ(GetFocus(), prompt.entryBox().hwnd());

    // Rounded: the corner pixel is outside the window's region.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(w, region), ERROR);
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_TRUE(PtInRegion(region, 125, 77));
    DeleteObject(region);

    ASSERT_NE(shadow.shadowWindow, nullptr);
    EXPECT_TRUE(IsWindowVisible(shadow.shadowWindow));
    EXPECT_EQ(testing::awarenessOf(shadow.shadowWindow), DPI_AWARENESS_UNAWARE);
    EXPECT_EQ(shadow.color, makeArgb(138, 43, 226, 255));
    EXPECT_EQ(shadow.size, 27.0f);

    EXPECT_FALSE(prompt.runModal(owner.hwnd(), record)) << "already open";
    checked = true;
    prompt.close();
  });
  EXPECT_TRUE(prompt.runModal(owner.hwnd(), record));
  EXPECT_TRUE(checked);
  EXPECT_FALSE(submitted) << "closed without submitting";
  EXPECT_FALSE(prompt.exists());
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
  EXPECT_EQ(shadow.shadowWindow, nullptr);
  EXPECT_EQ(shadowModule().users, 0) << "the module is released with the window";
}

TEST_F(PasswordWindowTest, EnterOrConfirmHandsTheEntryOverAndCloses) {
  struct Case {
    const char* name;
    std::function<void(PasswordWindow&)> submit;
  };
  const Case cases[] = {
      {"Enter",
       [](PasswordWindow& p) { SendMessageW(p.entryBox().hwnd(), WM_KEYDOWN, VK_RETURN, 1); }},
      {"确认", [](PasswordWindow& p) { p.confirmButton().click(); }},
  };
  for (const Case& c : cases) {
    submitted.reset();
    InsideTheLoop step(prompt, [&] {
      type(L"k3vt密");
      SendMessageW(prompt.entryBox().hwnd(), WM_KEYDOWN, 'A', 1);  // other keys do nothing
      ASSERT_TRUE(prompt.exists()) << c.name;
      c.submit(prompt);
    });
    EXPECT_TRUE(prompt.runModal(owner.hwnd(), record)) << c.name;
    EXPECT_EQ(submitted, "k3vt密") << c.name;
    // Taken out of the box, not copied: the box is empty by the time the entry is judged.
    EXPECT_EQ(boxAtSubmit, "") << c.name;
    EXPECT_FALSE(prompt.exists()) << c.name;
  }
}

TEST_F(PasswordWindowTest, ReopensEmptyWithItsShadowAfterClosing) {
  for (int round = 0; round < 2; ++round) {
    InsideTheLoop step(prompt, [&] {
      EXPECT_EQ(prompt.entryBox().value(), "") << "round " << round;
      EXPECT_NE(shadow.shadowWindow, nullptr) << "round " << round;
      type(L"wrong");
      prompt.submit();
    });
    EXPECT_TRUE(prompt.runModal(owner.hwnd(), record));
    EXPECT_EQ(submitted, "wrong");
  }
}

// Nothing reaches the entry box from the clipboard: not its context menu,
// Ctrl+V, Shift+Insert, nor a WM_PASTE another program posts.
TEST_F(PasswordWindowTest, TheEntryBoxTakesNoPaste) {
  ASSERT_TRUE(OpenClipboard(owner.hwnd()));
  EmptyClipboard();
  const wchar_t text[] = L"pasted";
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  ASSERT_NE(memory, nullptr);
  memcpy(GlobalLock(memory), text, sizeof text);
  GlobalUnlock(memory);
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
  CloseClipboard();

  InsideTheLoop step(prompt, [&] {
    const HWND box = prompt.entryBox().hwnd();
    SendMessageW(box, WM_PASTE, 0, 0);
    PostMessageW(box, WM_PASTE, 0, 0);
    SendMessageW(box, WM_CHAR, 0x16, 1);  // Ctrl+V as the box gets it
    SendMessageW(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box), MAKELPARAM(60, 70));
    waitPumpingMessages(100);
    EXPECT_EQ(prompt.entryBox().value(), "");
    // The box itself still takes typing.
    type(L"ok");
    EXPECT_EQ(prompt.entryBox().value(), "ok");
    prompt.close();
  });
  EXPECT_TRUE(prompt.runModal(owner.hwnd(), record));
}

// After the third wrong entry in a row the prompt makes the next one wait,
// says so, and takes nothing meanwhile; the right one ends the run.
TEST_F(PasswordWindowTest, AfterTheThirdWrongEntryTheNextWaitsAndSaysHowLong) {
  for (int round = 0; round < 3; ++round) {
    InsideTheLoop step(prompt, [&] {
      EXPECT_FALSE(IsWindowVisible(prompt.waitLabel().hwnd())) << "round " << round;
      type(L"wrong");
      prompt.submit();
    });
    EXPECT_TRUE(prompt.runModal(owner.hwnd(), record));
  }
  EXPECT_EQ(prompt.backoff().wrongInRow(), 3);
  // Many more wrong entries: the longest wait, which outlasts the opening.
  for (int i = 0; i < 10; ++i) prompt.backoff().wrong(GetTickCount());
  submitted.reset();
  InsideTheLoop waiting(prompt, [&] {
    EXPECT_TRUE(IsWindowVisible(prompt.waitLabel().hwnd()));
    const std::string said = prompt.waitLabel().text();
    EXPECT_TRUE(said.starts_with("请等待 ") && said.ends_with(" 秒")) << said;
    type(L"right");
    prompt.submit();
    EXPECT_TRUE(prompt.exists()) << "no entry is taken during the wait";
    EXPECT_FALSE(submitted);
    // The wait over (its length is the back-off's own test), the label goes
    // at the next look and the entry is taken.
    prompt.backoff().right();
    for (int i = 0; i < 100 && IsWindowVisible(prompt.waitLabel().hwnd()); ++i) {
      waitPumpingMessages(50);
    }
    EXPECT_FALSE(IsWindowVisible(prompt.waitLabel().hwnd())) << "the wait is over";
    prompt.submit();
  });
  EXPECT_TRUE(prompt.runModal(owner.hwnd(), record));
  EXPECT_EQ(submitted, "right");
  EXPECT_EQ(prompt.backoff().wrongInRow(), 0) << "the right one ends the run";
}

}  // namespace
}  // namespace tessaly
