// The names the settings window shows for hotkeys.
#pragma once

#include <string>

namespace tessaly {

// The text shown for a virtual-key code ("F11键"); a code without a name gives
// the empty text.
std::string keyDisplayName(int virtualKey);

}  // namespace tessaly
