// Every web view of the component refuses to open new windows and to
// download: the clock page has no use for either, and over a locked clock a
// browser window or a Save dialog would be a way past it.
#pragma once

#include "edgeview/webview2_abi.h"

namespace edgeview {

// Registers the two refusals with the runtime's web view. A runtime too old
// for the download event still refuses new windows. The handlers hold no
// state, so the registrations need no undoing: Close lets go of them.
void refuseNewWindowsAndDownloads(wv2::WebView* view);

}  // namespace edgeview
