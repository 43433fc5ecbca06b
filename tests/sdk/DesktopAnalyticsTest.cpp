// The desktop analytics and attribution SDKs: events as JSON lines in the data folder, a torn
// last line from a killed run closed off, and connections recorded without their key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Trace.h"
#include "platform/sdk/DesktopAnalytics.h"

namespace {

// Runs the analytics SDK in a temporary folder and reads back the JSON lines it wrote. The fixture
// makes that folder the persistent data path before a test initializes the SDK, and removes it
// afterwards. Files are read while the analytics object is still alive, so an event must reach the
// disk when it is added and not at shutdown. The attribution test needs no folder, as it looks at
// trace lines instead.
struct AnalyticsFixture : ::testing::Test {
  std::filesystem::path dir;
  AnalyticsFixture() {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a modifiable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "suds-analytics-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    engine::Application::SetPersistentDataPath(dir);
  }
  ~AnalyticsFixture() override {
    engine::Application::SetPersistentDataPath({});
    std::filesystem::remove_all(dir);
  }
  std::vector<std::string> Lines() const {
    std::ifstream in(dir / sdk::DesktopAnalytics::kFileName);
    std::vector<std::string> out;
    // getline also returns a last line that has no newline, so a torn ending counts as a line
    // here.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
};

}  // namespace

TEST_F(AnalyticsFixture, WritesOneJsonLineAnEventAfterInitialize) {
  sdk::DesktopAnalytics analytics;
  analytics.AddDesignEvent("dropped");  // before Initialize
  analytics.Initialize();
  analytics.AddProgressionEvent(sdk::ProgressionStatus::Start, "GamePlay", "7");
  analytics.AddProgressionEvent(sdk::ProgressionStatus::Fail, "7");
  analytics.AddDesignEvent("PelkoAds:Clicked:Amazon:BANNER:Foo:Bar");

  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  const auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["kind"], "progression");
  EXPECT_EQ(first["status"], "Start");
  // Braces around plain strings build a JSON array, so the order of the levels is compared too.
  EXPECT_EQ(first["levels"], (nlohmann::json{"GamePlay", "7"}));
  EXPECT_EQ(first["session"], analytics.session());
  // A time such as 2027-01-15T08:00:00.000Z has 10 + 1 + 8 + 4 + 1 = 24 characters.
  EXPECT_EQ(first["time"].get<std::string>().size(), 24u) << "UTC with milliseconds";
  EXPECT_EQ(nlohmann::json::parse(lines[1])["levels"], nlohmann::json{"7"});
  EXPECT_EQ(nlohmann::json::parse(lines[2])["id"], "PelkoAds:Clicked:Amazon:BANNER:Foo:Bar");
}

TEST_F(AnalyticsFixture, ANewSessionClosesATornLastLineAndAppends) {
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // Initialize. Its second line deliberately lacks a newline.
  std::ofstream(dir / sdk::DesktopAnalytics::kFileName) << "{\"kind\":\"design\",\"id\":\"A\"}\n{\"kind\":\"des";
  sdk::DesktopAnalytics analytics;
  analytics.Initialize();
  analytics.AddDesignEvent("B");
  const auto lines = Lines();
  // Without a newline added after the torn text, event B would be glued to it, leaving two lines
  // and no readable B.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["id"], "A") << "earlier lines kept";
  // accept reports bad JSON as false, where parse would throw.
  EXPECT_FALSE(nlohmann::json::accept(lines[1])) << "the torn line stays alone on its line";
  EXPECT_EQ(nlohmann::json::parse(lines[2])["id"], "B");
}

TEST(DesktopAttribution, RecordsConnectionsAndNeverTracesTheKey) {
  std::vector<std::string> traced;
  const int id = engine::Trace::AddListener([&](const engine::Trace::Fields& l) { traced.push_back(l.dump()); });
  sdk::DesktopAttribution attribution;
  attribution.Connect("SECRET-KEY-123");
  attribution.Connect("SECRET-KEY-123");
  // The listener writes into a local vector, so it is removed before that vector goes away.
  engine::Trace::RemoveListener(id);
  EXPECT_EQ(attribution.connections(), 2);
  ASSERT_EQ(traced.size(), 2u);
  // The first connection is traced as Connect and a further one as Reconnect; the quotes make the
  // search match the whole value.
  EXPECT_NE(traced[0].find("\"Connect\""), std::string::npos);
  EXPECT_NE(traced[1].find("\"Reconnect\""), std::string::npos);
  // Searching for the first part of the key also catches a shortened one.
  for (const auto& line : traced) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

TEST_F(AnalyticsFixture, RotatesTheFileAtItsSizeKeepingTheLastFewOldestFirst) {
  sdk::DesktopAnalytics analytics;
  // A small limit makes 40 short events rotate the file several times. Both settings are in place
  // before Initialize.
  analytics.rotateBytes = 400;
  analytics.keptFiles = 2;
  analytics.Initialize();
  for (int i = 0; i < 40; ++i) analytics.AddDesignEvent("event-" + std::to_string(i));
  const std::vector<std::filesystem::path> files = sdk::DesktopAnalytics::Files(dir);
  // Two kept files plus the current one make three, and the higher number is the older file.
  ASSERT_EQ(files, (std::vector<std::filesystem::path>{dir / "analytics.2.jsonl", dir / "analytics.1.jsonl",
                                                       dir / sdk::DesktopAnalytics::kFileName}));
  // Whole lines in order across the files, ending with the last event; only the oldest are gone.
  std::vector<int> ids;
  for (const auto& file : files) {
    // The 120 bytes on top leave room for a file to end somewhat past the limit, since lines are
    // kept whole.
    EXPECT_LE(std::filesystem::file_size(file), 400u + 120u) << file;
    std::ifstream in(file);
    // Skipping the 6 characters of "event-" leaves the number, so "event-39" gives 39.
    for (std::string line; std::getline(in, line);)
      ids.push_back(std::stoi(nlohmann::json::parse(line)["id"].get<std::string>().substr(6)));
  }
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.back(), 39);
  EXPECT_GT(ids.front(), 0) << "the oldest file was dropped";
  // Steps of exactly one show that no event was lost, doubled or reordered where one file ends and
  // the next begins.
  for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 1] + 1);
}

TEST_F(AnalyticsFixture, AFifoInPlaceOfTheFileIsRefusedNotWaitedOn) {
  // Opening a FIFO for writing normally blocks until something reads it, so an ordinary open would
  // hang this test.
  ASSERT_EQ(::mkfifo((dir / sdk::DesktopAnalytics::kFileName).c_str(), 0644), 0);
  engine::LogCapture log;
  sdk::DesktopAnalytics analytics;
  analytics.Initialize();
  analytics.AddDesignEvent("A");
  EXPECT_TRUE(log.Contains("Analytics: cannot write"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir / sdk::DesktopAnalytics::kFileName));
}
