/*
 * Checks the rules that pick a WebView2 runtime and decide whether a failed creation is tried
 * again. The version rules read a dotted number and judge a registered value, and the folder rules
 * rank the places that may name a runtime, refuse the Edge browser's folder and tell two versions'
 * folders apart. The retry rule is given the step, the point of failure, the HRESULT and the
 * attempt count. Inputs are literals, and the tests share no state.
 */
#include <gtest/gtest.h>

#include "edgeview/runtime_rules.h"

namespace edgeview {
namespace {

TEST(RuntimeVersion, ParsesFourDecimalPartsOnly) {
  EXPECT_EQ(parseVersion(L"120.0.2210.91"), (Version{120, 0, 2210, 91}));
  EXPECT_EQ(parseVersion(L"0.0.0.0"), (Version{}));
  // One fault per entry: no text, three parts, five parts, an empty part, a letter, an overlong
  // part, a leading space. 1234567890 would still fit a signed 32-bit integer, so the limit on a
  // part is tighter than overflow.
  for (const wchar_t* bad : {L"", L"120.0.2210", L"120.0.2210.91.1", L"120..2210.91", L"1a.0.0.0",
                             L"1234567890.0.0.0", L" 120.0.2210.91"}) {
    EXPECT_FALSE(parseVersion(bad)) << bad;
  }
}

TEST(RuntimeVersion, AnEmptyOrZeroVersionValueMeansUninstalled) {
  const struct {
    // nullopt is a value that is absent, which allows the folder; an empty string is a value that
    // is present, which refuses it.
    std::optional<std::wstring> pv;
    bool allows;
  } cases[] = {
      {std::nullopt, true},  // only the folder is registered: still looked at
      {L"120.0.2210.91", true}, {L"0.0.0.1", true}, {L"0.0.0.0", false}, {L"", false},
      {L"not a version", true},  // the folder's own version decides then
  };
  for (const auto& c : cases) {
    EXPECT_EQ(versionValueAllows(c.pv), c.allows)
        << (c.pv ? std::string(c.pv->begin(), c.pv->end()) : "(none)");
  }
}

TEST(RuntimeFolder, TheEdgeBrowsersOwnFolderIsRefused) {
  // Names must match as whole path components, in either case and with either slash: EdgeWebView,
  // MyEdge and "Edge Application" all contain "Edge" yet are not the browser's folder.
  const struct {
    const wchar_t* folder;
    bool browser;
  } cases[] = {
      {L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\120.0.2210.91", true},
      {L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application", true},
      {L"c:/program files/microsoft/EDGE/application/", true},
      {L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\120.0.2210.91", false},
      {L"D:\\Runtimes\\Edge Application\\120.0.2210.91", false},
      {L"D:\\MyEdge\\Application", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isEdgeBrowserFolder(c.folder), c.browser);
}

TEST(RuntimeFolder, AnUpdateIsAnotherFolderWhateverTheSpelling) {
  const wchar_t* running =
      L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\120.0.2210.91";
  EXPECT_TRUE(sameFolder(
      running, L"c:/program files (x86)/microsoft/edgewebview/application/120.0.2210.91/"));
  EXPECT_FALSE(sameFolder(
      running, L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\121.0.2277.83"));
  // This path is the running one without its last digit, so a comparison by prefix would wrongly
  // call them the same.
  EXPECT_FALSE(sameFolder(
      running, L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\120.0.2210.9"));
}

TEST(RuntimeFolder, TheVariableThenMachinePolicyThenUserPolicyByNameBeforeStar) {
  FolderSources all;
  all.variable = L"V";
  all.machineByName = L"MN";
  all.machineAll = L"MA";
  all.userByName = L"UN";
  all.userAll = L"UA";
  const auto named = namedFolders(all, "Tessaly.scr");
  std::vector<std::wstring> folders;
  for (const auto& n : named) folders.push_back(n.folder);
  EXPECT_EQ(folders, (std::vector<std::wstring>{L"V", L"MN", L"MA", L"UN", L"UA"}));
  EXPECT_EQ(named[0].source, "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
  EXPECT_EQ(named[1].source, "policy BrowserExecutableFolder (machine, Tessaly.scr)");
  EXPECT_EQ(named[2].source, "policy BrowserExecutableFolder (machine, *)");
  EXPECT_EQ(named[4].source, "policy BrowserExecutableFolder (user, *)");

  // Empty values name nothing; a user's policy counts where the machine has none.
  FolderSources some;
  some.variable = L"";
  some.machineAll = L"";
  some.userAll = L"U";
  const auto left = namedFolders(some, "tessaly.exe");
  // Stops the test here on a wrong size, before left[0] could read past the end.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].folder, L"U");
  EXPECT_TRUE(namedFolders({}, "tessaly.exe").empty());
}

TEST(CreationRetry, OnceAsTheVendorsLoaderDoes) {
  // The top bit is set in all four codes, so the cast makes them negative, which is how an HRESULT
  // marks failure.
  constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);
  constexpr std::int32_t kAbort = static_cast<std::int32_t>(0x80004004u);
  constexpr std::int32_t kInvalidState = static_cast<std::int32_t>(0x8007139Fu);
  constexpr std::int32_t kTimeout = static_cast<std::int32_t>(0x800705B4u);
  using enum CreationStep;
  using enum FailedAt;
  // A call that fails outright is final for the environment but retried for the controller. kAbort
  // and kInvalidState are final for the controller even on attempt 1.
  const struct {
    CreationStep step;
    FailedAt where;
    std::int32_t hresult;
    int attempts;
    bool retry;
  } cases[] = {
      {kEnvironment, kCompletion, kFail, 1, true},
      {kEnvironment, kCompletion, kFail, 2, false},  // once only
      {kEnvironment, kCall, kFail, 1, false},        // the export's own refusal
      {kEnvironment, kTimeOut, kTimeout, 1, false},
      {kController, kCompletion, kFail, 1, true},
      {kController, kCall, kFail, 1, true},
      {kController, kCompletion, kFail, 2, false},
      {kController, kCompletion, kAbort, 1, false},
      {kController, kCall, kInvalidState, 1, false},
      {kController, kTimeOut, kTimeout, 1, false},
      {kController, kCompletion, 0, 1, false},  // no failure to retry
  };
  for (const auto& c : cases) {
    EXPECT_EQ(retryCreation(c.step, c.where, c.hresult, c.attempts), c.retry)
        << static_cast<int>(c.step) << " " << static_cast<int>(c.where) << " "
        << hresultHex(c.hresult) << " attempt " << c.attempts;
  }
}

TEST(CreationRetry, HresultsAreWrittenAsTheLogWritesThem) {
  // The argument is negative here, so the text must come from its 32 bits; the zero below shows
  // the padding to eight digits.
  EXPECT_EQ(hresultHex(static_cast<std::int32_t>(0x80070002u)), "0x80070002");
  EXPECT_EQ(hresultHex(0), "0x00000000");
}

}  // namespace
}  // namespace edgeview
