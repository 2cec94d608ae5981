// The runtime's discovery and start as the vendor's own loader decides them,
// without the platform: versions, which folder an administrator or the user
// forces, which folder is refused, when a failed creation is tried again.
// Portable; the component's Windows side reads the registry and the files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace edgeview {

using Version = std::array<unsigned, 4>;

// "a.b.c.d" with four decimal parts, or nothing.
std::optional<Version> parseVersion(std::wstring_view text);

inline constexpr Version kMinimumVersion{86, 0, 616, 0};

// The version value ("pv") the runtime's updater keeps under
// EdgeUpdate\Clients: empty or 0.0.0.0 is what an uninstall leaves, and the
// runtime then counts as absent whatever folder is still named. A missing
// value does not rule it out (portable registrations and damaged updaters
// leave only the folder).
bool versionValueAllows(const std::optional<std::wstring>& pv);

// A folder of the Edge browser itself ("...\Edge\Application\..."): not a
// runtime, and refused as the vendor's loader refuses it.
bool isEdgeBrowserFolder(std::wstring_view folder);

// Where a fixed-version runtime folder can be named, in the order they count:
// the variable WEBVIEW2_BROWSER_EXECUTABLE_FOLDER, then the administrator's
// policy BrowserExecutableFolder (machine before user; under each, the value
// named after the program's executable before the one named "*").
struct FolderSources {
  std::optional<std::wstring> variable;
  std::optional<std::wstring> machineByName;
  std::optional<std::wstring> machineAll;
  std::optional<std::wstring> userByName;
  std::optional<std::wstring> userAll;
};
struct NamedFolder {
  std::wstring folder;
  std::string source;  // for the log, e.g. "policy BrowserExecutableFolder (machine, tessaly.exe)"
};
// Every non-empty one, in that order.
std::vector<NamedFolder> namedFolders(const FolderSources& sources, std::string_view exeName);

// Whether two runtime folders are one: Windows paths, so letter case and
// slashes do not count, nor trailing ones. An update installs its runtime in a
// folder named after its version, so another folder is another runtime.
bool sameFolder(std::wstring_view a, std::wstring_view b);

// Whether a failed creation is tried once more, as the vendor's loader does:
// an environment whose completion reported a failure, once; a controller,
// once, except after E_ABORT (its window went) or ERROR_INVALID_STATE (the
// data folder is in use with other options: it would fail again). Neither
// after a creation that never completed (a second wait would double the time
// without a clock) nor after the call's own refusal of an environment.
enum class CreationStep { kEnvironment, kController };
enum class FailedAt { kCall, kCompletion, kTimeOut };
bool retryCreation(CreationStep step, FailedAt where, std::int32_t hresult, int attemptsMade);

// "0x80004005", as the program's log writes an HRESULT.
std::string hresultHex(std::int32_t hresult);

}  // namespace edgeview
