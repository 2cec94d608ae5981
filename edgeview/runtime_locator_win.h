// Finds the WebView2 runtime without the vendor's loader: a fixed-version
// folder the program was given, or the installed runtime the registry names.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edgeview/runtime_rules.h"

namespace edgeview {

// "X:\..." or "\\server\...": a path that names one place whatever the
// current folder and drive are.
bool isAbsolutePath(std::wstring_view path);

// How the runtime library is told where it runs from.
enum class RuntimeKind : int {
  kInstalled = 0,     // the installed runtime, kept up to date by its updater
  kFixedVersion = 1,  // a fixed-version runtime in a folder of the program's choosing
};

struct RuntimeLocation {
  std::wstring folder;   // e.g. ...\Application\120.0.2210.91, or the fixed-version folder
  std::wstring library;  // folder\EBWebView\x64\EmbeddedBrowserWebView.dll
  Version version{};     // of an installed runtime's folder; zero for a fixed version
  RuntimeKind kind = RuntimeKind::kInstalled;
};

// A fixed-version runtime, for machines without the installed one (offline,
// kiosks, an administrator's choice): the first folder named by the variable
// WEBVIEW2_BROWSER_EXECUTABLE_FOLDER or the policy BrowserExecutableFolder
// (runtime_rules.h has the order) that holds EBWebView\x64\EmbeddedBrowserWebView.dll
// and is not the Edge browser's own, relative to the program's folder unless
// absolute; else the folder "WebView2" beside the program when it holds the
// library. A named folder that is passed over is told in `notes`.
inline constexpr wchar_t kFixedFolderVariable[] = L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";
inline constexpr wchar_t kFixedFolderName[] = L"WebView2";
std::optional<RuntimeLocation> locateFixedRuntime(std::vector<std::string>* notes);

// A fixed-version runtime when there is one; otherwise the installed runtime,
// channel by channel in the vendor's order (stable, beta, dev, canary): the
// "EBWebView" value under EdgeUpdate\ClientState (machine-wide first, then per
// user) names a folder of version 86.0.616.0 or later that holds the 64-bit
// runtime library. A version value "pv" under EdgeUpdate\Clients that is
// empty or 0.0.0.0 rules that registration out; a missing one does not, since
// portable registrations and damaged updaters leave only the ClientState path.
// The registry is read afresh every time: an update may move the runtime
// while the program runs. What was passed over and why goes to `notes` (a
// runtime without a library for x64, as on ARM64 Windows, among them).
std::optional<RuntimeLocation> locateRuntime(std::vector<std::string>* notes = nullptr);

}  // namespace edgeview
