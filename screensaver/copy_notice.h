// The words of the notice a refused second copy shows.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

inline constexpr std::string_view kCopyNoticeText = "程序已经在后台了哦";

// The notice, naming the running copy's program file when it is known: a copy
// started from another folder (a portable zip beside the installed program)
// learns which one runs and where it lives. Folders compare without regard to
// ASCII case, as Windows' file names do.
std::string copyNoticeText(std::string_view runningPath, std::string_view ownPath);

}  // namespace tessaly
