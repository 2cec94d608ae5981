/*
 * Turns a virtual-key code into display text: digits, letters and function keys are computed, and
 * the rest are looked up in a table.
 */
#include "screensaver/key_names.h"

namespace tessaly {

namespace {

struct NamedKey {
  int code;
  const char* name;
};

// Searched from start to end; the codes are unique, so order does not matter. These names are
// returned as they stand, with no suffix added.
constexpr NamedKey kNamedKeys[] = {
    {3, "Break"},        {8, "退格键"},         {9, "Tab键"},       {13, "回车键"},
    {16, "Shift键"},     {17, "Ctrl键"},        {18, "Alt键"},      {19, "Pause键"},
    {20, "Caps Lock键"}, {27, "Esc键"},         {32, "空格键"},     {33, "PageUp键"},
    {34, "PageDown键"},  {35, "End键"},         {36, "Home键"},     {37, "左光标键"},
    {38, "上光标键"},    {39, "右光标键"},      {40, "下光标键"},   {45, "Ins键"},
    {46, "Del键"},       {91, "Win键"},         {106, "乘号键"},    {107, "加号键"},
    {144, "NumLock键"},  {145, "ScrollLock键"}, {160, "左shift键"}, {161, "右shift键"},
    {162, "左CTRL键"},   {163, "右CTRL键"},     {186, "分号键"},    {187, "等号键"},
    {188, "逗号键"},     {189, "减号键"},       {190, "圆点键"},    {191, "除号键"},
    {192, "反撇号键"},   {219, "左中括号键"},   {220, "斜杠键"},    {221, "右中括号键"},
    {222, "单引号键"},
};

}  // namespace

std::string keyDisplayName(int virtualKey) {
  std::string name;
  // Virtual-key codes for digits and letters equal their ASCII characters.
  if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
    name.push_back(static_cast<char>(virtualKey));
  } else if (virtualKey >= 112 && virtualKey <= 127) {
    name = "F";
    // 112 gives F1, 122 gives F11 and 127 gives F16.
    name += std::to_string(virtualKey - 111);
  }
  // Still empty means neither range matched.
  if (!name.empty()) return name.append("键");
  for (const auto& key : kNamedKeys) {
    if (key.code == virtualKey) return key.name;
  }
  return {};
}

}  // namespace tessaly
