// Which low-level hook messages count as someone at the computer. Plain mouse
// movement is the tick's business, and keys that arrive as system key messages
// (Alt held, F10) count for nothing.
#pragma once

namespace tessaly {

bool mouseEventIsActivity(int hookCode, unsigned message);
bool keyEventIsPlainKey(int hookCode, unsigned message);

}  // namespace tessaly
