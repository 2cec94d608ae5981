// edgeview.dll against the stand-in runtime: finding the runtime, creating
// environments and web views, the operations, references and failures.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "clock/component_ref_win.h"
#include "tests/win/webview_test_support.h"

namespace tessaly {
namespace {

using testing::FakeRuntime;
using testing::Hive;
using testing::ParentWindow;
using testing::ScratchFolder;

edgeview_EnvironmentOptions optionsFor(const std::string& folder) {
  edgeview_EnvironmentOptions options{};
  options.userDataFolder = folder.c_str();
  return options;
}

edgeview_WebViewCreation creationIn(HWND parent, int width, int height) {
  return {parent, 0, 0, width, height, 0, "test profile"};
}

// Counts what a handler hears.
struct CountingHandler : edgeview_Handler {
  int created = 0;
  int navigations = 0;
  WebViewRef last;
  bool nestedCreationRefused = false;
  EnvironmentRef* environment = nullptr;  // tried from inside a runtime callback when set
  HWND parent = nullptr;

  static void EDGEVIEW_OP onCreated(edgeview_Handler* self, const edgeview_Ref* view) noexcept {
    auto* h = static_cast<CountingHandler*>(self);
    ++h->created;
    h->last = WebViewRef::shareLent(view);
  }
  static void EDGEVIEW_OP onNavigationCompleted(edgeview_Handler* self, const edgeview_Ref*,
                                                int32_t success, int32_t) noexcept {
    auto* h = static_cast<CountingHandler*>(self);
    if (success) ++h->navigations;
    if (h->environment) {
      h->nestedCreationRefused =
          h->environment->createWebView(creationIn(h->parent, 10, 10), *h).empty();
    }
  }
  static constexpr edgeview_HandlerTable kTable{
      nullptr, nullptr, &onCreated, &onNavigationCompleted, {}};
  CountingHandler() { table = &kTable; }
};

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isolated());
    registerComponentClasses();
  }
  void TearDown() override { testing::processPendingMessages(); }

  FakeRuntime runtime_;
  ScratchFolder data_;
};

// The runtime type the last environment was requested with, from the stand-in's log.
std::string lastRequestedType(const FakeRuntime& runtime) {
  const auto requests = runtime.linesStartingWith("environment ");
  for (auto line = requests.rbegin(); line != requests.rend(); ++line) {
    const auto at = line->find(" type=");
    if (line->find(" requested ") != std::string::npos && at != std::string::npos) {
      return line->substr(at + 6, 1);
    }
  }
  return "none";
}

TEST_F(ComponentTest, FindsTheInstalledRuntimeByTheFolderThatHoldsItsLibrary) {
  ScratchFolder copies;
  const std::string runtimeLibrary =
      testing::builtRuntimeFolder() + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  auto copyInto = [&](const std::string& version) {
    const std::string folder = copies.path() + "\\" + version;
    testing::makeFolders(folder + "\\EBWebView\\x64");
    CopyFileW(widen(runtimeLibrary).c_str(),
              widen(folder + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll").c_str(), FALSE);
    return folder;
  };
  const std::string built = testing::builtRuntimeFolder();
  const std::string tooOld = copyInto("85.0.564.0");
  const std::string notAVersion = copyInto("current");
  const std::string empty = copies.path() + "\\121.0.0.0";
  testing::makeFolders(empty);

  // The folder and its library decide; the version under EdgeUpdate\Clients
  // only rules a registration out when it is 0.0.0.0, what an uninstall
  // leaves.
  const struct {
    const char* name;
    Hive versionHive;
    std::string pv;
    Hive folderHive;
    std::string folder;
    bool found;
  } cases[] = {
      {"machine-wide", Hive::Machine, "120.0.2210.91", Hive::Machine, built, true},
      {"per user", Hive::User, "120.0.2210.91", Hive::User, built, true},
      {"version per user, folder machine-wide", Hive::User, "120.0.2210.91", Hive::Machine, built,
       true},
      {"trailing backslash", Hive::Machine, "120.0.2210.91", Hive::Machine, built + "\\", true},
      {"only the folder registered", Hive::Machine, "", Hive::Machine, built, true},
      {"only the folder, per user", Hive::User, "", Hive::User, built, true},
      {"version 0.0.0.0 beside a good folder", Hive::Machine, "0.0.0.0", Hive::Machine, built,
       false},
      {"version 0.0.0.0 for the user, a good folder machine-wide", Hive::User, "0.0.0.0",
       Hive::Machine, built, true},
      {"no folder", Hive::Machine, "120.0.2210.91", Hive::Machine, "", false},
      {"folder older than 86.0.616.0", Hive::Machine, "120.0.2210.91", Hive::Machine, tooOld,
       false},
      {"folder not named by a version", Hive::Machine, "", Hive::Machine, notAVersion, false},
      {"folder without the library", Hive::Machine, "120.0.2210.91", Hive::Machine, empty, false},
  };
  for (const auto& c : cases) {
    runtime_.clearRegistry();
    if (!c.pv.empty()) runtime_.setVersion(c.versionHive, c.pv);
    if (!c.folder.empty()) runtime_.setFolder(c.folderHive, c.folder);
    EXPECT_EQ(component::checkRuntime(), c.found) << c.name;
    EXPECT_EQ(EnvironmentRef::create(optionsFor(data_.path())).empty(), !c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(lastRequestedType(runtime_), "0") << c.name;
    }
  }

  // A later channel is used when the stable one names no usable folder.
  runtime_.clearRegistry();
  runtime_.setFolder(Hive::Machine, empty);
  EXPECT_FALSE(component::checkRuntime());
  runtime_.setFolder(Hive::Machine, built, testing::kBetaChannel);
  EXPECT_TRUE(component::checkRuntime());
}

// Sets an environment variable for one scope.
class VariableSwitch {
 public:
  VariableSwitch(const wchar_t* name, const std::string& value) : name_(name) {
    SetEnvironmentVariableW(name_, widen(value).c_str());
  }
  ~VariableSwitch() { SetEnvironmentVariableW(name_, nullptr); }
  VariableSwitch(const VariableSwitch&) = delete;
  VariableSwitch& operator=(const VariableSwitch&) = delete;

 private:
  const wchar_t* name_;
};

TEST_F(ComponentTest, AFixedVersionFolderNamedByTheEnvironmentComesBeforeTheInstalledRuntime) {
  ScratchFolder fixed;
  const std::string library = "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
  testing::makeFolders(fixed.path() + "\\EBWebView\\x64");
  CopyFileW(widen(testing::builtRuntimeFolder() + library).c_str(),
            widen(fixed.path() + library).c_str(), FALSE);
  ScratchFolder hollow;

  const struct {
    const char* name;
    std::string variable;
    bool installed;  // the registry names the installed runtime too
    std::string type;
  } cases[] = {
      {"absolute, nothing installed", fixed.path(), false, "1"},
      {"absolute, with a trailing backslash", fixed.path() + "\\", false, "1"},
      {"absolute, the installed runtime there too", fixed.path(), true, "1"},
      // Relative to the program's folder, where the build put the stand-in.
      {"relative to the program", "fakeruntime\\120.0.2210.91", false, "1"},
      {"a folder without the library: the installed runtime", hollow.path(), true, "0"},
      {"a folder without the library, nothing installed", hollow.path(), false, "none"},
      // Relative to whatever the current drive is: never used.
      {"rooted without a drive", fixed.path().substr(2), false, "none"},
      {"a drive without a root", fixed.path().substr(0, 2) + fixed.path().substr(3), false, "none"},
  };
  // From the drive's root, "C:x" and "\\x" would both lead to the folder.
  wchar_t saved[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, saved);
  SetCurrentDirectoryW(widen(fixed.path().substr(0, 3)).c_str());
  for (const auto& c : cases) {
    runtime_.clearRegistry();
    if (c.installed) runtime_.install();
    const VariableSwitch variable(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", c.variable);
    const std::size_t before = runtime_.linesStartingWith("environment ").size();
    const bool found = c.type != "none";
    EXPECT_EQ(component::checkRuntime(), found) << c.name;
    EXPECT_EQ(EnvironmentRef::create(optionsFor(data_.path())).empty(), !found) << c.name;
    if (found) {
      EXPECT_GT(runtime_.linesStartingWith("environment ").size(), before) << c.name;
      EXPECT_EQ(lastRequestedType(runtime_), c.type) << c.name;
    }
  }
  SetCurrentDirectoryW(saved);
}

// A runtime folder in the registry that is not absolute would be looked for
// from the current folder, where anyone may have put a library of that name.
TEST_F(ComponentTest, ARelativeRuntimeFolderInTheRegistryIsNeverUsed) {
  const std::string program = runDirectory();
  wchar_t saved[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, saved);
  SetCurrentDirectoryW(widen(program).c_str());  // where the relative name would lead
  runtime_.clearRegistry();
  runtime_.setVersion(testing::Hive::Machine, "120.0.2210.91");
  runtime_.setFolder(testing::Hive::Machine, "fakeruntime\\120.0.2210.91");
  EXPECT_FALSE(component::checkRuntime());
  EXPECT_TRUE(EnvironmentRef::create(optionsFor(data_.path())).empty());
  // The same folder named in full is found.
  runtime_.install();
  EXPECT_TRUE(component::checkRuntime());
  SetCurrentDirectoryW(saved);
}

TEST_F(ComponentTest, EnvironmentGetsTheUserDataFolderAsUnicode) {
  runtime_.install();
  ScratchFolder unusual(" 临时 数据");
  const std::string folder = unusual.path() + "\\EdgeViewCache";
  const EnvironmentRef environment = EnvironmentRef::create(optionsFor(folder));
  ASSERT_FALSE(environment.empty());
  EXPECT_TRUE(
      runtime_.has("environment 1 requested folder=" + folder + " type=0 unknown=1 mode=ok"))
      << runtime_.log().front();
  // The runtime made the folder under its real name.
  EXPECT_NE(GetFileAttributesW(widen(folder).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(environment.browserVersion(), "120.0.2210.91");
}

TEST_F(ComponentTest, TheProfileNameReachesTheRuntimeWhereItTakesControllerOptions) {
  TESSALY_WEBVIEW_REQUIRE_DISPLAY();
  const struct {
    const char* name;
    const char* config;
    const char* profile;
    std::vector<std::string> profiles;  // what the runtime was told, per view
  } cases[] = {
      {"named", "", "test profile", {"test profile"}},
      {"named in Chinese", "", "时钟", {"时钟"}},
      {"no name: the default profile", "", nullptr, {}},
      {"empty: the default profile", "", "", {}},
      {"a runtime without options: the default profile", "options=none\n", "test profile", {}},
  };
  runtime_.install();
  for (const auto& c : cases) {
    runtime_.configure(c.config);
    const std::size_t logged = runtime_.log().size();
    ParentWindow parent(400, 300);
    CountingHandler handler;
    const EnvironmentRef environment = EnvironmentRef::create(optionsFor(data_.path()));
    edgeview_WebViewCreation creation = creationIn(parent.hwnd(), 400, 300);
    creation.profileName = c.profile;
    const WebViewRef view = environment.createWebView(creation, handler);
    EXPECT_FALSE(view.empty()) << c.name;
    std::vector<std::string> profiles;
    const std::vector<std::string> log = runtime_.log();
    const std::string mark = " controller-profile=";
    for (std::size_t i = logged; i < log.size(); ++i) {
      const std::size_t at = log[i].find(mark);
      if (at != std::string::npos) profiles.push_back(log[i].substr(at + mark.size()));
    }
    EXPECT_EQ(profiles, c.profiles) << c.name;
    view.close();
  }
}

TEST_F(ComponentTest, FailuresLeaveTheWrappersEmptyAndTheHandlerUncalled) {
  TESSALY_WEBVIEW_REQUIRE_DISPLAY();
  runtime_.install();
  ParentWindow parent(400, 300);
  const struct {
    const char* config;
    bool environmentMade;
  } cases[] = {
      {"environment=fail", false},
      {"environment=error", false},
      {"controller=fail", true},
      {"controller=error", true},
  };
  for (const auto& c : cases) {
    runtime_.configure(c.config);
    CountingHandler handler;
    const EnvironmentRef environment = EnvironmentRef::create(optionsFor(data_.path()));
    EXPECT_EQ(!environment.empty(), c.environmentMade) << c.config;
    const WebViewRef view = environment.createWebView(creationIn(parent.hwnd(), 400, 300), handler);
    EXPECT_TRUE(view.empty()) << c.config;
    EXPECT_EQ(handler.created, 0) << c.config;
    // Every operation of an empty wrapper is a no-op.
    EXPECT_FALSE(view.navigate("about:blank"));
    EXPECT_FALSE(view.close());
    EXPECT_EQ(view.source(), "");
  }
  EXPECT_EQ(testing::fakeViewWindow(parent.hwnd()), nullptr);
}

TEST_F(ComponentTest, ACreationThatNeverCompletesEndsAfterTheBoundedWaitWhilePumping) {
  TESSALY_WEBVIEW_REQUIRE_DISPLAY();
  runtime_.install();
  ParentWindow parent(400, 300);
  std::atomic<bool> delivered = false;
  // A message for the program's own windows that arrives during the wait.
  std::thread poster([&] {
    Sleep(200);
    PostMessageW(parent.hwnd(), WM_NULL, 0, 0);
    delivered = true;
  });
  runtime_.configure("environment=never");
  EXPECT_TRUE(EnvironmentRef::create(optionsFor(data_.path())).empty());
  poster.join();
  EXPECT_TRUE(delivered);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, parent.hwnd(), WM_NULL, WM_NULL, PM_NOREMOVE))
      << "the wait left the window's messages unprocessed";
}

TEST_F(ComponentTest, ACompletionInsideTheCreatingCallIsTakenToo) {
  TESSALY_WEBVIEW_REQUIRE_DISPLAY();
  runtime_.install();
  runtime_.configure("controller=sync");
  ParentWindow parent(400, 300);
  CountingHandler handler;
  const EnvironmentRef environment = EnvironmentRef::create(optionsFor(data_.path()));
  const WebViewRef view = environment.createWebView(creationIn(parent.hwnd(), 400, 300), handler);
  EXPECT_FALSE(view.empty());
  EXPECT_EQ(handler.created, 1);
}

TEST_F(ComponentTest, OperationsReachTheRuntimeUntilTheViewIsClosed) {
  TESSALY_WEBVIEW_REQUIRE_DISPLAY();
  runtime_.install();
  ParentWindow parent(800, 600);
  CountingHandler handler;
  const EnvironmentRef environment = EnvironmentRef::create(optionsFor(data_.path()));
  const WebViewRef view = environment.createWebView(creationIn(parent.hwnd(), 640, 480), handler);
  ASSERT_FALSE(view.empty());
  EXPECT_EQ(handler.created, 1);
  EXPECT_EQ(handler.last.handle(), view.handle());
  EXPECT_TRUE(runtime_.has("view 1 created parent=WebViewTestParent"));
  EXPECT_TRUE(runtime_.has("view 1 bounds 0 0 640 480"));

  // The stand-in's window sits at the bounds it was given.
  EXPECT_TRUE(view.setBounds({10, 20, 300, 200}));
  HWND painted = testing::fakeViewWindow(parent.hwnd());
  ASSERT_NE(painted, nullptr);
  RECT r{};
  GetWindowRect(painted, &r);
  MapWindowPoints(nullptr, parent.hwnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
            (std::vector<LONG>{10, 20, 300, 200}));
  const auto bounds = view.bounds();
  ASSERT_TRUE(bounds);
  EXPECT_EQ(bounds->width, 300);
  EXPECT_EQ(bounds->height, 200);

  const std::string address = "file:///C:\\%E6%97%B6%E9%92%9F\\clock.html";
  EXPECT_TRUE(view.navigate(address));
  EXPECT_TRUE(runtime_.has("view 1 navigate " + address));
  EXPECT_EQ(view.source(), address);
  testing::processPendingMessages();
  EXPECT_EQ(handler.navigations, 1);

  // Operation 27 and the settings record.
  auto before = view.settings();
  ASSERT_TRUE(before);
  EXPECT_EQ(before->devToolsEnabled, 1);
  EXPECT_EQ(before->browserAcceleratorKeysEnabled, 1);
  EXPECT_TRUE(view.setBrowserControlsEnabled(false));
  for (const char* name : {"AreDevToolsEnabled", "IsStatusBarEnabled", "IsZoomControlEnabled",
                           "AreBrowserAcceleratorKeysEnabled"}) {
    EXPECT_TRUE(runtime_.has(std::string("view 1 setting ") + name + " 0")) << name;
  }
  auto settings = view.settings();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->devToolsEnabled, 0);
  EXPECT_EQ(settings->zoomControlEnabled, 0);
  EXPECT_EQ(settings->scriptEnabled, 1);
  settings->defaultScriptDialogsEnabled = 0;
  settings->defaultContextMenusEnabled = 0;
  EXPECT_TRUE(view.putSettings(*settings));
  EXPECT_TRUE(runtime_.has("view 1 setting AreDefaultScriptDialogsEnabled 0"));
  EXPECT_TRUE(runtime_.has("view 1 setting AreDefaultContextMenusEnabled 0"));
  EXPECT_TRUE(runtime_.has("view 1 setting IsScriptEnabled 1"));

  // Operation 45: the colour travels as A, R, G, B; a half-transparent one is
  // refused by the runtime.
  EXPECT_TRUE(view.setDefaultBackground(0xFF102030));
  EXPECT_TRUE(runtime_.has("view 1 background FF102030"));
  EXPECT_FALSE(view.setDefaultBackground(0x80000000));

  // Closing ends the view at once; what follows does nothing and does not
  // reach the runtime.
  EXPECT_TRUE(view.close());
  EXPECT_TRUE(runtime_.has("view 1 close"));
  EXPECT_EQ(testing::fakeViewWindow(parent.hwnd()), nullptr);
  EXPECT_FALSE(view.navigate(address));
  EXPECT_FALSE(view.setBounds({0, 0, 1, 1}));
  EXPECT_FALSE(view.settings());
  EXPECT_FALSE(view.setDefaultBackground(0xFF000000));
  EXPECT_TRUE(view.close());  // a second close is harmless
  EXPECT_EQ(runtime_.count("view 1 close"), 1);
  EXPECT_EQ(runtime_.misuse(), std::vector<std::string>{});
}

TEST_F(ComponentTest, EachWrapperGivesBackItsOwnReferenceOnce) {
  TESSALY_WEBVIEW_REQUIRE_DISPLAY();
  runtime_.install();
  ParentWindow parent(400, 300);
  CountingHandler handler;
  {
    EnvironmentRef environment = EnvironmentRef::create(optionsFor(data_.path()));
    WebViewRef view = environment.createWebView(creationIn(parent.hwnd(), 400, 300), handler);
    ASSERT_FALSE(view.empty());
    {
      const WebViewRef copy = view;
      WebViewRef assigned;
      assigned = copy;
      WebViewRef moved = std::move(assigned);
      EXPECT_TRUE(assigned.empty());
      handler.last.reset();
      view.reset();
      // Copies keep the object usable after the original let go.
      EXPECT_TRUE(moved.navigate("about:blank"));
      EXPECT_FALSE(runtime_.has("view 1 destroyed"));
    }
    EXPECT_EQ(runtime_.count("view 1 destroyed"), 1);
    EXPECT_FALSE(runtime_.has("environment 1 destroyed"));
  }
  EXPECT_EQ(runtime_.count("environment 1 destroyed"), 1);
  testing::processPendingMessages();  // the stand-in's navigation event
  EXPECT_EQ(runtime_.lastLive(),
            "live environments=0 controllers=0 webviews=0 settings=0 handlers=0")
      << ::testing::PrintToString(runtime_.log());
  // Dropping the last reference closes the view first.
  EXPECT_EQ(runtime_.misuse(), std::vector<std::string>{});

  // Handles the component does not know, and the wrong class, are ignored.
  component::objectRelease(nullptr, EDGEVIEW_CLASS_WEBVIEW);
  EnvironmentRef environment = EnvironmentRef::create(optionsFor(data_.path()));
  component::objectRelease(environment.handle(), EDGEVIEW_CLASS_WEBVIEW);
  EXPECT_EQ(runtime_.count("environment 2 destroyed"), 0);
}

TEST_F(ComponentTest, NoCreationWaitsInsideARuntimeCallback) {
  TESSALY_WEBVIEW_REQUIRE_DISPLAY();
  runtime_.install();
  ParentWindow parent(400, 300);
  CountingHandler handler;
  EnvironmentRef environment = EnvironmentRef::create(optionsFor(data_.path()));
  const WebViewRef view = environment.createWebView(creationIn(parent.hwnd(), 400, 300), handler);
  handler.environment = &environment;
  handler.parent = parent.hwnd();
  view.navigate("about:blank");
  testing::processPendingMessages();
  EXPECT_EQ(handler.navigations, 1);
  EXPECT_TRUE(handler.nestedCreationRefused);
  EXPECT_EQ(handler.created, 1);
}

// The message box the process shows before it ends: its texts go to stderr
// (where the death test reads them) and it is answered, as a user would.
void answerTheMessageBox() {
  std::thread([] {
    for (int i = 0; i < 500; ++i) {
      if (HWND box = FindWindowW(L"#32770", L"错误")) {
        EnumChildWindows(
            box,
            [](HWND child, LPARAM) -> BOOL {
              wchar_t text[512] = {};
              GetWindowTextW(child, text, 512);
              std::fprintf(stderr, "%s\n", narrow(text).c_str());
              return TRUE;
            },
            0);
        std::fflush(stderr);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(20);
    }
  }).detach();
}

TEST(ComponentLibraryDeathTest, AMissingLibraryOrExportEndsTheProcessNamingBoth) {
  TESSALY_WEBVIEW_REQUIRE_DISPLAY();  // for the message box
  EXPECT_EXIT(
      {
        answerTheMessageBox();
        ComponentLibrary(L"no-such-edgeview.dll").resolve("edgeview_RegisterClass");
      },
      ::testing::ExitedWithCode(1), "no-such-edgeview.dll.*edgeview_RegisterClass");
  // A library that is there but lacks the export (the stand-in runtime has
  // none of the component's).
  const std::wstring stranger =
      widen(testing::builtRuntimeFolder() + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
  EXPECT_EXIT(
      {
        answerTheMessageBox();
        ComponentLibrary(stranger).resolve("edgeview_CreateEnvironment");
      },
      ::testing::ExitedWithCode(1), "EmbeddedBrowserWebView.dll.*edgeview_CreateEnvironment");
}

// The component is loaded from beside the program only: a library of its name
// in the current folder (Downloads, beside the portable zip) is never loaded.
TEST(ComponentLibraryDeathTest, ALibraryInTheCurrentFolderIsNotTheComponent) {
  TESSALY_WEBVIEW_REQUIRE_DISPLAY();  // for the message box
  ScratchFolder downloads;
  const std::string planted = "planted-edgeview.dll";
  ASSERT_TRUE(CopyFileW(
      widen(testing::builtRuntimeFolder() + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll").c_str(),
      widen(downloads.path() + "\\" + planted).c_str(), FALSE));
  EXPECT_EXIT(
      {
        SetCurrentDirectoryW(widen(downloads.path()).c_str());
        answerTheMessageBox();
        ComponentLibrary(widen(planted)).resolve("edgeview_RegisterClass");
      },
      // "Not found", not "has no such export": the planted file was never loaded.
      ::testing::ExitedWithCode(1), "找不到组件.*planted-edgeview.dll");
}

}  // namespace
}  // namespace tessaly
