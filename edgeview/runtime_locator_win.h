// Finds the WebView2 runtime without the vendor's loader: a fixed-version
// folder the program was given, or the installed runtime the registry names.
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
// kiosks): the folder named by WEBVIEW2_BROWSER_EXECUTABLE_FOLDER (relative to
// the program's folder unless absolute), else the folder "WebView2" beside the
// program. Either counts when it holds EBWebView\x64\EmbeddedBrowserWebView.dll.
inline constexpr wchar_t kFixedFolderVariable[] = L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";
inline constexpr wchar_t kFixedFolderName[] = L"WebView2";
std::optional<RuntimeLocation> locateFixedRuntime();

// A fixed-version runtime when there is one; otherwise the installed runtime,
// channel by channel in the vendor's order (stable, beta, dev, canary): the
// "EBWebView" value under EdgeUpdate\ClientState (machine-wide first, then per
// user) names a folder of version 86.0.616.0 or later that holds the 64-bit
// runtime library. That library is the proof of an installed runtime: the
// version under EdgeUpdate\Clients is not asked for, since portable
// registrations and damaged updaters leave only the ClientState path. The
// registry is read afresh every time: an update may move the runtime while
// the program runs.
std::optional<RuntimeLocation> locateRuntime();

}  // namespace edgeview
