// Finds the installed WebView2 runtime the way the vendor's own loader does,
// without that loader: the registry says which runtime folder to load from.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace edgeview {

using Version = std::array<unsigned, 4>;

// "a.b.c.d" with four decimal parts, or nothing.
std::optional<Version> parseVersion(std::wstring_view text);

struct RuntimeLocation {
  std::wstring folder;   // the versioned folder, e.g. ...\Application\120.0.2210.91
  std::wstring library;  // folder\EBWebView\x64\EmbeddedBrowserWebView.dll
  Version version{};
};

// Channels in the order the vendor's loader tries them: the stable runtime,
// then beta, dev and canary. A channel counts when its "pv" value under
// EdgeUpdate\Clients says it is installed (above 0.0.0.0; machine-wide or per
// user) and its "EBWebView" value under EdgeUpdate\ClientState (machine-wide
// first, then per user) names a folder of version 86.0.616.0 or later that
// holds the 64-bit runtime library. The registry is read afresh every time:
// an update may move the runtime while the program runs.
std::optional<RuntimeLocation> locateRuntime();

}  // namespace edgeview
