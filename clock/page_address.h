// What the web view host hands the component besides window handles: the
// clock page's address and the browser's data folder. Portable.
#pragma once

#include <string>
#include <string_view>

namespace tessaly {

// Percent-encodes every byte outside 0x21-0x7E, and "#", "%", "&" and "+";
// everything else, colons, slashes and backslashes included, stays. The text
// is UTF-8, so a character outside ASCII becomes the percent pairs of its
// UTF-8 bytes, which is how the browser reads escapes in a file address.
std::string encodePageAddress(std::string_view text);

// The address the web views load: "file:///" followed by the page's path,
// encoded as above.
std::string pageAddressOf(std::string_view pagePath);

// "EdgeViewCache" in the temporary folder (which ends in a backslash), or
// in the program's folder when there is no temporary folder. UTF-8 either way.
std::string userDataFolderFor(std::string_view tempDirectory, std::string_view runDirectory);

// The data folder of a run on the desktop named `desktop`: the shared one on
// the default desktop (or when the name is not known), and one of its own
// beside it, "<shared>-OtherDesktop", elsewhere. A secure screensaver runs on
// Windows' screen-saver desktop, and the browser's data folder can be shared
// only by programs on one desktop.
std::string dataFolderOnDesktop(std::string_view shared, std::string_view desktop);

// The script that has the page show or hide the pointer over itself, as the
// program does over its own windows. A page without the switch (another
// page, or one whose scripts have not run yet) is left as it is.
std::string cursorScript(bool shown);

}  // namespace tessaly
