#include "edgeview/runtime_locator_win.h"

namespace edgeview {

namespace {

constexpr const wchar_t* kChannels[] = {
    L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",  // stable (the runtime)
    L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",  // beta
    L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}",  // dev
    L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}",  // canary
};

constexpr Version kMinimumVersion{86, 0, 616, 0};

// On 64-bit Windows the updater keeps its machine-wide data in the 32-bit
// view (WOW6432Node); HKCU\Software is not redirected, so the flag is harmless
// there.
std::optional<std::wstring> readText(HKEY root, const std::wstring& subKey, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::wstring> result;
  DWORD bytes = 0;
  if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) == ERROR_SUCCESS &&
      bytes >= sizeof(wchar_t)) {
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) ==
        ERROR_SUCCESS) {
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

std::wstring libraryIn(const std::wstring& folder) {
  return folder + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
}

// An installed runtime's versioned folder.
std::optional<RuntimeLocation> installedRuntimeIn(const std::wstring& named) {
  std::wstring folder = withoutTrailingSlashes(named);
  const auto slash = folder.find_last_of(L"\\/");
  const auto version = parseVersion(
      slash == std::wstring::npos ? folder : std::wstring_view(folder).substr(slash + 1));
  if (!version || *version < kMinimumVersion) return std::nullopt;
  std::wstring library = libraryIn(folder);
  if (!isFile(library)) return std::nullopt;  // a stale entry of an uninstalled version
  return RuntimeLocation{std::move(folder), std::move(library), *version, RuntimeKind::kInstalled};
}

std::wstring programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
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
  if (n == 0 || n >= size) return std::nullopt;
  text.resize(n);
  return text;
}

// A fixed-version runtime: any folder that holds the 64-bit library.
std::optional<RuntimeLocation> fixedRuntimeIn(const std::wstring& named) {
  std::wstring folder = withoutTrailingSlashes(named);
  if (folder.empty()) return std::nullopt;
  std::wstring library = libraryIn(folder);
  if (!isFile(library)) return std::nullopt;
  return RuntimeLocation{std::move(folder), std::move(library), Version{},
                         RuntimeKind::kFixedVersion};
}

}  // namespace

std::optional<RuntimeLocation> locateFixedRuntime() {
  const std::wstring program = programFolder();
  if (auto named = environmentText(kFixedFolderVariable)) {
    if (isRelative(*named) && !program.empty()) *named = program + L"\\" + *named;
    // Named but unusable (or relative to the current drive or folder, "C:x"
    // or "\\x"): the program's own folder is still tried.
    if (isAbsolutePath(*named)) {
      if (auto location = fixedRuntimeIn(*named)) return location;
    }
  }
  if (program.empty()) return std::nullopt;
  return fixedRuntimeIn(program + L"\\" + kFixedFolderName);
}

std::optional<Version> parseVersion(std::wstring_view text) {
  Version version{};
  std::size_t part = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find(L'.', start);
    const std::wstring_view piece =
        text.substr(start, dot == std::wstring_view::npos ? std::wstring_view::npos : dot - start);
    if (piece.empty() || piece.size() > 9 || part == version.size()) return std::nullopt;
    unsigned value = 0;
    for (wchar_t c : piece) {
      if (c < L'0' || c > L'9') return std::nullopt;
      value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    version[part++] = value;
    if (dot == std::wstring_view::npos) break;
    start = dot + 1;
  }
  if (part != version.size()) return std::nullopt;
  return version;
}

std::optional<RuntimeLocation> locateRuntime() {
  if (auto fixed = locateFixedRuntime()) return fixed;
  for (const wchar_t* channel : kChannels) {
    const std::wstring clientState =
        std::wstring(L"Software\\Microsoft\\EdgeUpdate\\ClientState\\") + channel;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      const auto folder = readText(root, clientState, L"EBWebView");
      // A folder that is not absolute would be looked for from the current
      // folder: never load a runtime from there.
      if (!folder || !isAbsolutePath(*folder)) continue;
      if (auto location = installedRuntimeIn(*folder)) return location;
    }
  }
  return std::nullopt;
}

}  // namespace edgeview
