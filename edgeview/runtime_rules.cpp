/*
 * Pure decisions about finding and starting the runtime: the functions work from their arguments
 * alone and keep no state between calls. Version text goes through parseVersion, and
 * versionValueAllows uses the result to recognise an all-zero version. Folder text is judged after
 * ASCII letters are lowered and slashes turned into backslashes. namedFolders lists the candidate
 * folders by priority, and retryCreation judges a failed attempt from its step, the place of
 * failure, the code and the count.
 */
#include "edgeview/runtime_rules.h"

#include <cstdio>

namespace edgeview {

namespace {

constexpr std::int32_t kAbort = static_cast<std::int32_t>(0x80004004u);
constexpr std::int32_t kInvalidState =
    static_cast<std::int32_t>(0x8007139Fu);  // HRESULT_FROM_WIN32(ERROR_INVALID_STATE)

wchar_t lowered(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

}  // namespace

std::optional<Version> parseVersion(std::wstring_view text) {
  Version version{};
  std::size_t part = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find(L'.', start);
    const std::wstring_view piece =
        text.substr(start, dot == std::wstring_view::npos ? std::wstring_view::npos : dot - start);
    // An empty piece catches "", "1..2" and a trailing dot. Nine digits at most keep the value
    // within 999999999, so the 32-bit sum cannot wrap. The last test refuses a fifth part before
    // it would be written past the array.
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

bool versionValueAllows(const std::optional<std::wstring>& pv) {
  if (!pv) return true;
  const auto version = parseVersion(*pv);
  return !pv->empty() && (!version || *version != Version{});
}

namespace {
std::wstring comparable(std::wstring_view folder) {
  std::wstring path;
  for (wchar_t c : folder) path.push_back(c == L'/' ? L'\\' : lowered(c));
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}
}  // namespace

bool sameFolder(std::wstring_view a, std::wstring_view b) {
  return comparable(a) == comparable(b);
}

bool isEdgeBrowserFolder(std::wstring_view folder) {
  std::wstring path;
  path.reserve(folder.size() + 1);
  for (wchar_t c : folder) path.push_back(c == L'/' ? L'\\' : lowered(c));
  // The added backslash lets a path that ends in "\Edge\Application" match as well as one that
  // goes deeper.
  path.push_back(L'\\');
  return path.find(L"\\edge\\application\\") != std::wstring::npos;
}

std::vector<NamedFolder> namedFolders(const FolderSources& sources, std::string_view exeName) {
  const std::string exe(exeName);
  const std::string policy = "policy BrowserExecutableFolder (";
  const std::pair<const std::optional<std::wstring>*, std::string> order[] = {
      {&sources.variable, "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"},
      {&sources.machineByName, policy + "machine, " + exe + ")"},
      {&sources.machineAll, policy + "machine, *)"},
      {&sources.userByName, policy + "user, " + exe + ")"},
      {&sources.userAll, policy + "user, *)"},
  };
  std::vector<NamedFolder> named;
  for (const auto& [value, source] : order) {
    // An empty value is passed over, so the next source in the order can count.
    if (*value && !(*value)->empty()) named.push_back({**value, source});
  }
  return named;
}

bool retryCreation(CreationStep step, FailedAt where, std::int32_t hresult, int attemptsMade) {
  if (attemptsMade != 1 || hresult >= 0 || where == FailedAt::kTimeOut) return false;
  if (step == CreationStep::kEnvironment) return where == FailedAt::kCompletion;
  return hresult != kAbort && hresult != kInvalidState;
}

std::string hresultHex(std::int32_t hresult) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08lX",
                static_cast<unsigned long>(static_cast<std::uint32_t>(hresult)));
  return text;
}

}  // namespace edgeview
