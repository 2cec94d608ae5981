// The 显示器 box without a window: the drawing's layout for the arrangements
// monitors come in, each row's text, and what a click on a row stores,
// including a write the file refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings_store.h"
#include "fake_settings_file.h"
#include "settings/monitor_list_logic.h"

namespace tessaly {
namespace {

using testing::FakeSettingsFile;
using testing::FakeVault;

TEST(ArrangementLayout, KeepsTheArrangementScaledAndCentredInTheArea) {
  const Rect area{10, 20, 200, 100};
  const struct {
    const char* what;
    std::vector<Rect> monitors;
    std::vector<Rect> drawn;
  } cases[] = {
      {"side by side: the height is left over",
       {{0, 0, 1000, 500}, {1000, 0, 1000, 500}},
       {{10, 45, 100, 50}, {110, 45, 100, 50}}},
      {"stacked: the width is left over",
       {{0, 0, 1000, 500}, {0, 500, 1000, 500}},
       {{60, 20, 100, 50}, {60, 70, 100, 50}}},
      {"left of and above the primary, at negative coordinates",
       {{0, 0, 1000, 500}, {-1000, -250, 1000, 500}},
       {{110, 57, 100, 50}, {10, 32, 100, 50}}},
      {"a portrait monitor beside a landscape one",
       {{0, 0, 500, 1000}, {500, 250, 1000, 500}},
       {{35, 20, 50, 100}, {85, 45, 100, 50}}},
      {"one monitor as large as fits", {{0, 0, 1920, 1080}}, {{21, 20, 178, 100}}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(arrangementLayout(c.monitors, area), c.drawn) << c.what;
  }
}

// Scales that round: touching monitors still meet exactly, none drawn over
// its neighbour nor apart from it.
TEST(ArrangementLayout, TouchingMonitorsShareTheirEdgeWhateverTheRounding) {
  const std::vector<Rect> monitors{{0, 0, 1366, 768}, {1366, 0, 1920, 1080}, {3286, 0, 1280, 1024}};
  for (const Rect area : {Rect{0, 0, 97, 61}, Rect{3, 5, 333, 77}, Rect{0, 0, 528, 120}}) {
    const std::vector<Rect> drawn = arrangementLayout(monitors, area);
    ASSERT_EQ(drawn.size(), 3u);
    for (std::size_t i = 1; i < drawn.size(); ++i) {
      EXPECT_EQ(drawn[i - 1].left + drawn[i - 1].width, drawn[i].left) << area.width;
      EXPECT_EQ(drawn[i].top, drawn[0].top) << "the tops stay level";
    }
    EXPECT_GE(drawn.front().left, area.left);
    EXPECT_LE(drawn.back().left + drawn.back().width, area.left + area.width);
  }
}

TEST(MonitorRowText, NumberNameResolutionScaleAndThePrimary) {
  const struct {
    std::size_t index;
    MonitorFacts monitor;
    const char* number;
    const char* name;
    const char* detail;
  } cases[] = {
      {0,
       {{0, 0, 3840, 2160}, true, 144, "DELL U2720Q", "DEL4123-1"},
       "1",
       "DELL U2720Q",
       "3840×2160，150%，主"},
      {2, {{-1080, 0, 1080, 1920}, false, 120, "", ""}, "3", "显示器 3", "1080×1920，125%"},
      {1,
       {{0, 0, 1920, 1080}, false, 96, "Generic PnP Monitor", ""},
       "2",
       "Generic PnP Monitor",
       "1920×1080，100%"},
      {1, {{0, 0, 2560, 1440}, false, 168, "x", ""}, "2", "x", "2560×1440，175%"},
      {0, {{0, 0, 800, 600}, true, 0, "", ""}, "1", "显示器 1", "800×600，100%，主"},
  };
  for (const auto& c : cases) {
    const MonitorRowText text = monitorRowText(c.index, c.monitor);
    EXPECT_EQ(text.number, c.number);
    EXPECT_EQ(text.name, c.name);
    EXPECT_EQ(text.detail, c.detail);
  }
}

class RecordingView final : public MonitorListView {
 public:
  std::vector<MonitorRow> shown;
  void showRow(std::size_t index, const MonitorRow& row) override {
    if (shown.size() <= index) shown.resize(index + 1);
    shown[index] = row;
  }
};

class RecordingServices final : public SettingsServices {
 public:
  std::vector<std::string> messages;
  void patchClockPage(const AppSettings&) override {}
  AutostartOutcome applyAutostart(bool) override { return {}; }
  void beginHotkeyCapture() override {}
  void showMessage(std::string_view text, std::string_view) override {
    messages.emplace_back(text);
  }
};

// A file that takes `allowed` more writes, then refuses every one.
class RefusingFile final : public SettingsFile {
 public:
  FakeSettingsFile inner;
  int allowed = 1 << 30;
  bool exists() override { return inner.exists(); }
  void createEmpty() override { inner.createEmpty(); }
  std::string read(std::string_view key, std::string_view fallback) override {
    return inner.read(key, fallback);
  }
  bool write(std::string_view key, std::string_view value) override {
    if (allowed <= 0) return false;
    --allowed;
    return inner.write(key, value);
  }
};

// Three monitors, the primary in the middle of the list, as Windows may list
// them: A left of it, C right of it.
class MonitorListTest : public ::testing::Test {
 protected:
  MonitorListTest() { file.inner.present = true; }
  static std::vector<MonitorFacts> three() {
    return {{{-1920, 0, 1920, 1080}, false, 96, "Left", "A"},
            {{0, 0, 2560, 1440}, true, 144, "Middle", "B"},
            {{2560, 0, 1280, 1024}, false, 96, "Right", "C"}};
  }
  std::vector<std::string>& writes() { return file.inner.writes; }
  const MonitorRow& row(std::size_t i) { return view.shown.at(i); }
  // Which row carries the main clock and which are black, as shown.
  std::string shownRoles() {
    std::string roles;
    for (const MonitorRow& r : view.shown) roles += r.main ? 'M' : r.black ? 'B' : 'C';
    return roles;
  }

  RefusingFile file;
  FakeVault vault;
  SettingsStore store{file, vault};
  AppSettings settings;
  RecordingView view;
  RecordingServices services;
  MonitorListLogic logic{store, settings, view, services};
};

TEST_F(MonitorListTest, OpensOnThePrimaryWithTheOthersAsOtherMonitorsSaysAndWritesNothing) {
  logic.load(three());
  EXPECT_EQ(shownRoles(), "CMC");
  EXPECT_EQ(row(0).roleText, "时钟");
  EXPECT_EQ(row(0).roleName, "显示器 1：时钟");
  EXPECT_EQ(row(2).mainName, "显示器 3：主时钟");
  EXPECT_EQ(row(1).text.detail, "2560×1440，150%，主");
  EXPECT_FALSE(row(1).roleOpen) << "the main monitor is always 时钟";
  EXPECT_TRUE(row(0).roleOpen && row(2).roleOpen);
  EXPECT_TRUE(row(0).mainOpen && row(1).mainOpen && row(2).mainOpen);

  settings.otherMonitorsBlack = true;
  logic.load(three());
  EXPECT_EQ(shownRoles(), "BMB");
  EXPECT_EQ(row(2).roleText, "黑屏");

  // The rows follow the keys in the file, not what memory held; a main
  // monitor that is not there leaves the main clock on the primary.
  file.inner.lines = {{"主时钟显示器", "Z"}, {"时钟显示器", "A|C"}, {"黑屏显示器", "X"}};
  logic.load(three());
  EXPECT_EQ(shownRoles(), "CMC");
  EXPECT_EQ(settings.mainMonitor, "Z");
  file.inner.lines = {{"主时钟显示器", "C"}, {"黑屏显示器", "B"}};
  logic.load(three());
  EXPECT_EQ(shownRoles(), "BBM") << "the primary follows its own role once it is not main";
  EXPECT_TRUE(writes().empty());
}

TEST_F(MonitorListTest, EachClickStoresItsKeysAndTheRowsFollow) {
  logic.load(three());
  const struct {
    const char* what;
    bool main;  // 主时钟, else the role button
    std::size_t row;
    std::vector<std::string> writes;
    const char* roles;
  } clicks[] = {
      {"the left one black", false, 0, {"黑屏显示器=A"}, "BMC"},
      {"the right one black", false, 2, {"黑屏显示器=A|C"}, "BMB"},
      {"the left one back to 时钟: out of one list, into the other",
       false,
       0,
       {"时钟显示器=A", "黑屏显示器=C"},
       "CMB"},
      {"the main monitor's role stays 时钟", false, 1, {}, "CMB"},
      {"the main clock to the right one", true, 2, {"主时钟显示器=C"}, "CCM"},
      {"the primary now has a role to give", false, 1, {"黑屏显示器=C|B"}, "CBM"},
      {"the main monitor chosen again", true, 2, {}, "CBM"},
      {"the main clock back on the primary, by name", true, 1, {"主时钟显示器=B"}, "CMB"},
      {"a row that is not there", true, 7, {}, "CMB"},
  };
  for (const auto& c : clicks) {
    writes().clear();
    if (c.main) {
      logic.chooseMain(c.row);
    } else {
      logic.toggleRole(c.row);
    }
    EXPECT_EQ(writes(), c.writes) << c.what;
    EXPECT_EQ(shownRoles(), c.roles) << c.what;
  }
  EXPECT_EQ(settings.mainMonitor, "B");
  EXPECT_EQ(settings.blackMonitors, (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(settings.clockMonitors, std::vector<std::string>{"A"});
  EXPECT_TRUE(services.messages.empty());
}

// Windows gave some monitor no identity: it cannot be named in the file, so
// it has no role of its own, and only the primary can carry the main clock
// without one (主时钟显示器 left empty).
TEST_F(MonitorListTest, AMonitorWithoutAnIdentityCannotBeNamed) {
  std::vector<MonitorFacts> monitors = three();
  monitors[0].identity.clear();
  monitors[1].identity.clear();
  file.inner.lines = {{"主时钟显示器", "C"}};
  logic.load(monitors);
  EXPECT_EQ(shownRoles(), "CCM");
  EXPECT_FALSE(row(0).roleOpen || row(0).mainOpen);
  EXPECT_FALSE(row(1).roleOpen);
  EXPECT_TRUE(row(1).mainOpen);
  logic.toggleRole(0);
  logic.chooseMain(0);
  logic.toggleRole(1);
  EXPECT_TRUE(writes().empty());
  logic.chooseMain(1);
  EXPECT_EQ(writes(), std::vector<std::string>{"主时钟显示器="});
  EXPECT_EQ(shownRoles(), "CMC");
}

TEST_F(MonitorListTest, ARefusedWriteIsUndoneWithAMessageAndTheRowsShowTheFile) {
  file.inner.lines = {{"时钟显示器", "A"}};
  logic.load(three());
  file.allowed = 0;
  logic.chooseMain(2);
  EXPECT_EQ(shownRoles(), "CMC");
  EXPECT_EQ(settings.mainMonitor, "");
  logic.toggleRole(2);
  EXPECT_EQ(shownRoles(), "CMC");
  EXPECT_TRUE(settings.blackMonitors.empty());
  EXPECT_EQ(services.messages, (std::vector<std::string>(2, std::string(kChangeNotStoredMessage))));

  // A black for A takes two writes; the second refused leaves A in neither
  // list, following 其他显示器, and that is what its row shows.
  settings.otherMonitorsBlack = true;
  file.allowed = 1;
  logic.toggleRole(0);
  EXPECT_EQ(file.inner.writes, std::vector<std::string>{"时钟显示器="});
  EXPECT_TRUE(settings.clockMonitors.empty() && settings.blackMonitors.empty());
  EXPECT_EQ(shownRoles(), "BMB");
  EXPECT_EQ(services.messages.size(), 3u);
}

}  // namespace
}  // namespace tessaly
