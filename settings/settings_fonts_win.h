// The settings window's fonts and its close button's picture. Its faces are
// not on every system (older Windows has no "微软雅黑 Semibold", Wine has none
// of them unless a replacement is configured), so each font takes the first
// face that is installed, keeping its weight, and the system's own choice last
// of all.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/handles_win.h"

namespace tessaly {

// True when a font family of that name (or a replacement the system maps it
// to) is installed.
bool fontFaceInstalled(std::string_view face);

// The first installed face of the list; the empty text when there is none.
std::string firstInstalledFace(std::initializer_list<std::string_view> faces);

struct SettingsFonts {
  UniqueFont text;    // 微软雅黑: labels, boxes, buttons
  UniqueFont title;   // the window's title
  UniqueFont tabs;    // 微软雅黑 Semibold: the tab titles
  UniqueFont prompt;  // 微软雅黑 Black: the capture prompt

  static SettingsFonts make();
};

// The close button's picture of the settings window and its boxes, `size`
// pixels square: a red cross on a white rounded square.
UniqueGdiObject makeClosePicture(int size);

}  // namespace tessaly
