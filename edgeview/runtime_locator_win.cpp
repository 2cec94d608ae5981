/*
 * Decides which folder the web view library is loaded from, by reading the environment, the
 * registry and the file system. locateRuntime first asks locateFixedRuntime, which tries the
 * folders named by variable and policy and then the one beside the program; failing that, it walks
 * the update channels in the registry. Each candidate must be a full path and must hold the x64
 * library on disk before it becomes a RuntimeLocation. Nothing is cached between calls, and the
 * reasons for passing over a folder are gathered in the caller's optional list of notes.
 */
#include "edgeview/runtime_locator_win.h"

namespace edgeview {

namespace {

// The order is the preference: locateRuntime returns the first channel that yields a usable
// runtime.
constexpr const wchar_t* kChannels[] = {
    L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",  // stable (the runtime)
    L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",  // beta
    L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}",  // dev
    L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}",  // canary
};

// On 64-bit Windows the updater keeps its machine-wide data in the 32-bit
// view (WOW6432Node); HKCU\Software is not redirected, so the flag is harmless
// there.
std::optional<std::wstring> readText(HKEY root, const std::wstring& subKey, const wchar_t* name,
                                     REGSAM view = KEY_WOW64_32KEY) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::wstring> result;
  DWORD bytes = 0;
  // The first call asks for the size in bytes, the second fetches the text. If the value grows in
  // between, the second call fails and the result stays empty, as for a missing value or one that
  // is not a string.
  if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) == ERROR_SUCCESS &&
      bytes >= sizeof(wchar_t)) {
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) ==
        ERROR_SUCCESS) {
      // The byte count includes the terminator, so the text is cut at its first null; otherwise
      // later comparisons and joined paths would carry it along.
      text.resize(wcsnlen(text.c_str(), bytes / sizeof(wchar_t)));
      result = std::move(text);
    }
  }
  RegCloseKey(key);
  return result;
}

bool isFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring withoutTrailingSlashes(std::wstring folder) {
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return folder;
}

std::wstring libraryIn(const std::wstring& folder, const wchar_t* architecture = L"x64") {
  return folder + L"\\EBWebView\\" + architecture + L"\\EmbeddedBrowserWebView.dll";
}

std::string utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  // The length is passed explicitly, so the size returned counts no terminator and the string
  // needs no trimming.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

void note(std::vector<std::string>* notes, std::string line) {
  if (notes) notes->push_back(std::move(line));
}

// The architectures other than ours whose library a runtime folder holds.
std::string otherArchitecturesIn(const std::wstring& folder) {
  std::string found;
  for (const wchar_t* architecture : {L"arm64", L"x86"}) {
    if (isFile(libraryIn(folder, architecture))) {
      if (!found.empty()) found += ", ";
      found += utf8(architecture);
    }
  }
  return found;
}

// An installed runtime's versioned folder.
std::optional<RuntimeLocation> installedRuntimeIn(const std::wstring& named,
                                                  std::vector<std::string>* notes) {
  // Trailing slashes must go first, because the version is read from the last path component:
  // "...\Application\120.0.2210.91\" would otherwise yield an empty name and be rejected.
  std::wstring folder = withoutTrailingSlashes(named);
  const auto slash = folder.find_last_of(L"\\/");
  const auto version = parseVersion(
      slash == std::wstring::npos ? folder : std::wstring_view(folder).substr(slash + 1));
  // A folder whose name is no version, or one below the minimum, is dropped without a note.
  if (!version || *version < kMinimumVersion) return std::nullopt;
  std::wstring library = libraryIn(folder);
  if (!isFile(library)) {
    // ARM64 Windows runs this x64 program emulated; a runtime there may carry
    // only its own architecture's library, which this process cannot load.
    const std::string others = otherArchitecturesIn(folder);
    if (!others.empty()) {
      note(notes, "web view runtime " + utf8(folder) +
                      " has no library for this program's architecture (x64), only " + others);
    }
    return std::nullopt;  // else a stale entry of an uninstalled version
  }
  return RuntimeLocation{std::move(folder), std::move(library), *version, RuntimeKind::kInstalled};
}

std::wstring programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A truncated path returns the full buffer size, so a result below it proves the path
    // complete. Otherwise the buffer doubles, from 260 to 520 and so on.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  // The folder comes back without its trailing slash, so callers add one before appending a name.
  // Empty means the path could not be read.
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool isSlash(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// Neither a drive nor a leading slash: relative to a folder we choose.
bool isRelative(const std::wstring& path) {
  const bool drive = path.size() >= 2 && path[1] == L':';
  const bool rooted = !path.empty() && isSlash(path[0]);
  return !drive && !rooted;
}

}  // namespace

bool isAbsolutePath(std::wstring_view path) {
  // The slash after the colon is required: "C:\x" passes, while "C:x" depends on the current
  // folder of that drive.
  const bool fromDrive = path.size() >= 3 && path[1] == L':' && isSlash(path[2]);
  const bool network = path.size() >= 2 && isSlash(path[0]) && isSlash(path[1]);
  return fromDrive || network;
}

namespace {

std::optional<std::wstring> environmentText(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring text(size, L'\0');
  const DWORD n = GetEnvironmentVariableW(name, text.data(), size);
  // The first size includes the terminator, the second does not: a value of 5 characters gives 6,
  // then 5. A result of 6 or more means that the variable grew between the calls; 0 covers an
  // empty one, which counts as unset.
  if (n == 0 || n >= size) return std::nullopt;
  text.resize(n);
  return text;
}

std::wstring programFileName() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A path that does not fit the buffer gives an empty name, and locateFixedRuntime then skips the
  // policies set by program name.
  path.resize(n < path.size() ? n : 0);
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

constexpr wchar_t kPolicyKey[] =
    L"Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder";

// A fixed-version runtime: any folder that holds the 64-bit library.
std::optional<RuntimeLocation> fixedRuntimeIn(const std::wstring& named) {
  std::wstring folder = withoutTrailingSlashes(named);
  if (folder.empty()) return std::nullopt;
  std::wstring library = libraryIn(folder);
  if (!isFile(library)) return std::nullopt;
  // The version stays zero, since a fixed folder may have any name and is not held to the minimum
  // version.
  return RuntimeLocation{std::move(folder), std::move(library), Version{},
                         RuntimeKind::kFixedVersion};
}

}  // namespace

std::optional<RuntimeLocation> locateFixedRuntime(std::vector<std::string>* notes) {
  const std::wstring program = programFolder();
  const std::wstring exe = programFileName();
  FolderSources sources;
  sources.variable = environmentText(kFixedFolderVariable);
  if (!exe.empty()) {
    // Policies live in the key shared by both registry views.
    sources.machineByName = readText(HKEY_LOCAL_MACHINE, kPolicyKey, exe.c_str(), 0);
    sources.userByName = readText(HKEY_CURRENT_USER, kPolicyKey, exe.c_str(), 0);
  }
  // The value named "*" is read even when the program's own name is unknown.
  sources.machineAll = readText(HKEY_LOCAL_MACHINE, kPolicyKey, L"*", 0);
  sources.userAll = readText(HKEY_CURRENT_USER, kPolicyKey, L"*", 0);
  for (NamedFolder& named : namedFolders(sources, utf8(exe))) {
    std::wstring folder = std::move(named.folder);
    // With the program's folder at C:\App, "rt" becomes C:\App\rt. If that folder is unknown, the
    // name stays relative and the check below passes it over.
    if (isRelative(folder) && !program.empty()) folder = program + L"\\" + folder;
    const std::string told = named.source + " names " + utf8(folder);
    // Relative to the current drive or folder ("C:x" or "\\x"): never load
    // a runtime from wherever that happens to be.
    if (!isAbsolutePath(folder)) {
      note(notes, told + ", not a full path: passed over");
    } else if (isEdgeBrowserFolder(folder)) {
      // This test comes before the library check, so a browser folder is refused even if it holds
      // a matching library.
      note(notes, told + ", a folder of the Edge browser, not a runtime: refused");
    } else if (auto location = fixedRuntimeIn(folder)) {
      note(notes, told + ": the web view runtime there is used");
      return location;
    } else {
      note(notes, told + ", which holds no runtime library for x64: passed over");
    }
  }
  if (program.empty()) return std::nullopt;
  // The default folder is tried last, and its absence leaves no note, because nobody named it.
  return fixedRuntimeIn(program + L"\\" + kFixedFolderName);
}

std::optional<RuntimeLocation> locateRuntime(std::vector<std::string>* notes) {
  if (auto fixed = locateFixedRuntime(notes)) return fixed;
  for (const wchar_t* channel : kChannels) {
    const std::wstring clientState =
        std::wstring(L"Software\\Microsoft\\EdgeUpdate\\ClientState\\") + channel;
    const std::wstring clients =
        std::wstring(L"Software\\Microsoft\\EdgeUpdate\\Clients\\") + channel;
    // Both roots are tried before the next channel, so a stable runtime installed per user wins
    // over a machine-wide beta.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      const auto folder = readText(root, clientState, L"EBWebView");
      // A folder that is not absolute would be looked for from the current
      // folder: never load a runtime from there.
      if (!folder || !isAbsolutePath(*folder)) continue;
      if (!versionValueAllows(readText(root, clients, L"pv"))) {
        note(notes, "web view runtime " + utf8(*folder) +
                        ": its version value is empty or 0.0.0.0, so it counts as uninstalled");
        continue;
      }
      // A registration whose folder proves unusable does not end the search; the next root or
      // channel gets its turn.
      if (auto location = installedRuntimeIn(*folder, notes)) return location;
    }
  }
  return std::nullopt;
}

}  // namespace edgeview
