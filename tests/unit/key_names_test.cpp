/*
 * Pins the display text of key codes from both sides: the codes that have a name, with the exact
 * spelling expected, and codes that must give empty text. Digits, letters and function keys are
 * ranges, sampled at both ends and inside.
 */
#include <gtest/gtest.h>

#include <string>

#include "screensaver/key_names.h"

namespace tessaly {
namespace {

// The spelling is compared exactly, including its uneven case: 16 gives "Shift键" but 160 gives
// "左shift键".
TEST(KeyDisplayName, NamesEveryKeyOfTheTable) {
  const struct {
    int code;
    const char* name;
  } cases[] = {
      {3, "Break"},
      {8, "退格键"},
      {9, "Tab键"},
      {13, "回车键"},
      {16, "Shift键"},
      {17, "Ctrl键"},
      {18, "Alt键"},
      {19, "Pause键"},
      {20, "Caps Lock键"},
      {27, "Esc键"},
      {32, "空格键"},
      {33, "PageUp键"},
      {34, "PageDown键"},
      {35, "End键"},
      {36, "Home键"},
      {37, "左光标键"},
      {38, "上光标键"},
      {39, "右光标键"},
      {40, "下光标键"},
      {45, "Ins键"},
      {46, "Del键"},
      {91, "Win键"},
      {106, "乘号键"},
      {107, "加号键"},
      {144, "NumLock键"},
      {145, "ScrollLock键"},
      {160, "左shift键"},
      {161, "右shift键"},
      {162, "左CTRL键"},
      {163, "右CTRL键"},
      {186, "分号键"},
      {187, "等号键"},
      {188, "逗号键"},
      {189, "减号键"},
      {190, "圆点键"},
      {191, "除号键"},
      {192, "反撇号键"},
      {219, "左中括号键"},
      {220, "斜杠键"},
      {221, "右中括号键"},
      {222, "单引号键"},
      // The ranges, at both ends and inside.
      {48, "0键"},
      {53, "5键"},
      {57, "9键"},
      {65, "A键"},
      {77, "M键"},
      {90, "Z键"},
      {112, "F1键"},
      {121, "F10键"},
      {122, "F11键"},
      {127, "F16键"},
  };
  for (const auto& c : cases) EXPECT_EQ(keyDisplayName(c.code), c.name) << c.code;
}

// Empty text is the answer for a code without a name, negative and oversized ones included. 128
// comes right after F16 at 127, and 65536 must not be cut down to a smaller code.
TEST(KeyDisplayName, CodesWithoutARowGiveEmptyText) {
  // Neighbours of the ranges, the right Windows key, the numeric pad and
  // values no key has.
  for (int code : {-1,  0,   1,   2,   4,   47,  58,  64,  91 + 1, 96,  105, 108,  111,
                   128, 143, 146, 159, 164, 185, 193, 218, 223,    255, 256, 65536}) {
    EXPECT_EQ(keyDisplayName(code), "") << code;
  }
}

}  // namespace
}  // namespace tessaly
