// The clock page on disk: deployed at start-up, patched whenever the hour
// format, the brightness or the drift against burn-in changes.
#pragma once

#include "config/settings.h"

namespace tessaly {

// Writes the built-in page to clockPagePath() when no file is there, or when
// the file there differs from the built-in page in more than the patched
// snippets (an older version of the program, a damaged file). A page patched
// by an earlier run is left as it is.
void deployClockPage();

// Rewrites the page's three snippets from the settings. A page that is missing
// or unreadable is deployed first, so a patch never writes a partial page.
void patchClockPage(const AppSettings& settings);

}  // namespace tessaly
