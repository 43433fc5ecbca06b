// The report's numbers from small fixtures of analytics and trace lines, and its answers to
// input it cannot read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/app/RunProgram.h"
#include "tools/report/JsonLines.h"
#include "tools/report/ReportData.h"

namespace {

using report::InputKind;

// Writes small analytics files and bot traces into a temporary folder, has the report tool read
// them and compares each figure with one that can be counted by hand in the fixture. Most tests
// call ReadReport directly; the last ones run the program itself and look at its exit code, its
// output and the files it leaves. The same two fixtures, WriteTwoPlayers and kBotTrace, serve
// several tests, so a change to either shifts the expected numbers in all of them.
struct ReportInputs : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override { dir = apptest::MakeTempDir("suds-report"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir / name;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on file before a
    // reader opens it. Writing again under the same name replaces the old text, and binary mode
    // keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
};

// The levels are pasted in as JSON, so the caller passes the whole list, such as ["GamePlay","1"].
std::string Progression(const std::string& session, const std::string& status, const std::string& levels) {
  return R"({"time":"2026-12-24T10:00:00.000Z","session":")" + session + R"(","kind":"progression","status":")" +
         status + R"(","levels":)" + levels + "}\n";
}

// The id is pasted in without escaping, so it must hold no quotation mark or backslash.
std::string Design(const std::string& session, const std::string& id) {
  return R"({"time":"2026-12-24T10:00:00.000Z","session":")" + session + R"(","kind":"design","id":")" + id + "\"}\n";
}

// Two players' data folders: A wins level 1, fails level 2 in one session and wins it in the
// next, where a killed run left a cut-off line at the end; B fails level 1 and, after a line
// the game closed off at its next start, wins it.
void WriteTwoPlayers(ReportInputs& t) {
  t.Write("a/analytics.jsonl",
          Progression("s1", "Start", R"(["1"])") + Progression("s1", "Start", R"(["GamePlay","1"])") +
              Progression("s1", "Complete", R"(["1"])") + Progression("s1", "Start", R"(["2"])") +
              Progression("s1", "Start", R"(["GamePlay","2"])") + Progression("s1", "Fail", R"(["2"])") +
              Progression("s2", "Start", R"(["MainMenu"])") + Progression("s2", "Start", R"(["2"])") +
              Progression("s2", "Complete", R"(["2"])") + Design("s2", "PelkoAds:Displayed:Google:ICON:Foo: The Game") +
              Design("s2", "PelkoAds:Clicked:Google:ICON:Foo: The Game") + Design("s2", "Other:Event") +
              R"({"time":"2026-12-24T10:00:01.000Z","sess)");
  // The cut-off line here is in the middle of the file with a newline after it, while A's is the
  // last and has none; both are counted as torn and neither is an error.
  t.Write("b/analytics.jsonl", Progression("s3", "Start", R"(["1"])") + Progression("s3", "Fail", R"(["1"])") +
                                   R"({"time":"2026-12-24T10:00:01.000Z","session":"s3","kind":"progre)"
                                   "\n" +
                                   Progression("s4", "Start", R"(["1"])") + Progression("s4", "Complete", R"(["1"])") +
                                   Design("s4", "PelkoAds:Displayed:Google:VIDEO:Bar"));
}

// A bot's run: level 1 won; level 2 ended by a fall, then won. The facade names the placement
// of each ad before the SDK call; the pause screen's interstitial could not be shown.
const char* kBotTrace = R"({"t":0,"frame":0,"kind":"scene","name":"SplashScreen"}
{"t":1,"frame":60,"kind":"log","level":"info","text":"Tessaly: Show Banner Called ----------> Placement Name : MainMenu"}
{"t":1,"frame":60,"kind":"sdk","sdk":"mediation","call":"DisplayBanner","args":{}}
{"t":1.5,"frame":90,"kind":"sdk","sdk":"mediation","call":"onBannerClicked","args":{}}
{"t":2,"frame":120,"kind":"level_start","level":1}
{"t":12,"frame":720,"kind":"level_end","level":1,"cleanliness":0.9,"stars_collected":0,"stars_total":0,"won":true}
{"t":12,"frame":720,"kind":"log","level":"info","text":"Tessaly: Show Advertisement Called ----------> Placement Name : LevelComplete"}
{"t":12,"frame":720,"kind":"sdk","sdk":"mediation","call":"ShowInterstitial","args":{}}
{"t":13,"frame":780,"kind":"sdk","sdk":"mediation","call":"onInterstitialClicked","args":{}}
{"t":14,"frame":840,"kind":"house_ad","view":"INTERSTITIAL","event":"displayed","name":"Baz"}
{"t":20,"frame":1200,"kind":"level_start","level":2}
{"t":22,"frame":1320,"kind":"fall","hits":2}
{"t":25,"frame":1500,"kind":"level_end","level":2,"cleanliness":0.0,"stars_collected":0,"stars_total":0,"won":false}
{"t":26,"frame":1560,"kind":"log","level":"info","text":"Tessaly: Show Advertisement Called ----------> Placement Name : PauseScreen"}
{"t":26,"frame":1560,"kind":"sdk","sdk":"mediation","call":"ShowInterstitial","args":{}}
{"t":26,"frame":1560,"kind":"sdk","sdk":"mediation","call":"onInterstitialShowFailed","args":{"error":"no interstitial loaded"}}
{"t":30,"frame":1800,"kind":"level_start","level":2}
{"t":40,"frame":2400,"kind":"level_end","level":2,"cleanliness":0.5,"stars_collected":0,"stars_total":0,"won":true}
{"t":40.5,"frame":2430,"kind":"level_st)";

TEST_F(ReportInputs, AnalyticsFilesGiveTheFunnelAndTheHouseAdsAndTracesTheRest) {
  WriteTwoPlayers(*this);
  const std::string trace = Write("hold.jsonl", kBotTrace);
  // The folders are given without a name and the trace with one; only the named input gets a
  // policy row.
  const report::ReportData d =
      report::ReadReport({{(dir / "a").string(), ""}, {(dir / "b").string(), ""}, {trace, "hold"}});

  ASSERT_EQ(d.inputs.size(), 3u);
  EXPECT_EQ(d.inputs[0].kind, InputKind::Analytics);
  EXPECT_EQ(d.inputs[0].path, (dir / "a" / "analytics.jsonl").string());
  EXPECT_EQ(d.inputs[0].tornLines, 1u);
  EXPECT_EQ(d.inputs[1].tornLines, 1u);
  EXPECT_EQ(d.inputs[2].kind, InputKind::Trace);
  EXPECT_EQ(d.inputs[2].tornLines, 1u);
  // Each analytics folder is one player, and the trace adds none. The sessions are s1 to s4.
  EXPECT_EQ(d.players, 2u);
  EXPECT_EQ(d.sessions, 4u);

  // The trace's levels are not added to the analytics funnel; the (GamePlay, N) and scene paths
  // are not counted as levels.
  EXPECT_EQ(d.funnelSource, InputKind::Analytics);
  ASSERT_EQ(d.funnel.size(), 2u);
  const report::FunnelRow& l1 = d.funnel[0];
  EXPECT_EQ(l1.level, 1);
  // Both players started and won level 1, and only B failed it.
  EXPECT_EQ((std::vector<int>{l1.playersStarted, l1.playersCompleted, l1.playersFailed}), (std::vector<int>{2, 2, 1}));
  // The starts are those of s1, s3 and s4, the wins those of s1 and s4, and the fail that of s3.
  // Counting the (GamePlay, 1) path too would make four starts.
  EXPECT_EQ((std::vector<int>{l1.starts, l1.completes, l1.fails}), (std::vector<int>{3, 2, 1}));
  const report::FunnelRow& l2 = d.funnel[1];
  EXPECT_EQ((std::vector<int>{l2.playersStarted, l2.playersCompleted, l2.playersFailed}), (std::vector<int>{1, 1, 1}));
  // Only A reached level 2: started and failed in s1, started and won in s2.
  EXPECT_EQ((std::vector<int>{l2.starts, l2.completes, l2.fails}), (std::vector<int>{2, 1, 1}));

  // House ads from the analytics files: the game's name keeps its colon.
  EXPECT_EQ(d.houseAdSource, InputKind::Analytics);
  // "Other:Event" is no house ad, and the trace's "Baz" is left out because the analytics files
  // are the source.
  ASSERT_EQ(d.houseAds.size(), 2u);
  // The id's fourth part gives the placement; all that follows it, further colons included, gives
  // the format.
  EXPECT_EQ(d.houseAds[0].placement, "ICON");
  EXPECT_EQ(d.houseAds[0].format, "Foo: The Game");
  EXPECT_EQ(d.houseAds[0].shown, 1);
  EXPECT_EQ(d.houseAds[0].clicked, 1);
  EXPECT_EQ(d.houseAds[1].placement, "VIDEO");

  // Cleanliness without the level that ended by a fall; time from the first press.
  ASSERT_EQ(d.cleanliness.size(), 2u);
  EXPECT_DOUBLE_EQ(d.cleanliness[0].spread.median, 0.9);
  // Level 2 ended twice in the trace, but the end after the fall, with cleanliness 0.0, is left
  // out and only 0.5 counts.
  EXPECT_EQ(d.cleanliness[1].spread.n, 1u);
  EXPECT_DOUBLE_EQ(d.cleanliness[1].spread.median, 0.5);
  EXPECT_EQ(d.fallEndsLeftOut, 1u);
  ASSERT_EQ(d.levelSeconds.size(), 2u);
  // Level 1 starts at t 2 and ends at t 12.
  EXPECT_DOUBLE_EQ(d.levelSeconds[0].spread.median, 10);
  // The attempt that ended by a fall does count for the time: 20 to 25 gives 5 s, and 30 to 40
  // gives 10 s.
  EXPECT_EQ(d.levelSeconds[1].spread.n, 2u);
  EXPECT_DOUBLE_EQ(d.levelSeconds[1].spread.min, 5);
  EXPECT_DOUBLE_EQ(d.levelSeconds[1].spread.max, 10);

  ASSERT_EQ(d.networkAds.size(), 3u);
  auto ad = [&](const std::string& placement, const std::string& format) {
    for (const report::AdRow& row : d.networkAds) {
      if (row.placement == placement && row.format == format) return std::make_pair(row.shown, row.clicked);
    }
    // A missing row gives (-1, -1), which cannot be taken for the (0, 0) of an ad that was asked
    // for and not shown.
    return std::make_pair(-1, -1);
  };
  // The SDK calls in the trace carry no placement; it comes from the log line just before them,
  // and the click at t 1.5 goes to the banner shown at t 1.
  EXPECT_EQ(ad("MainMenu", "banner"), std::make_pair(1, 1));
  EXPECT_EQ(ad("LevelComplete", "interstitial"), std::make_pair(1, 1));
  // The trace has a ShowInterstitial call here, but the onInterstitialShowFailed after it means
  // that the show is not counted.
  EXPECT_EQ(ad("PauseScreen", "interstitial"), std::make_pair(0, 0)) << "asked for, not shown";

  ASSERT_EQ(d.policies.size(), 1u);
  const report::PolicyRow& hold = d.policies[0];
  EXPECT_EQ(hold.name, "hold");
  EXPECT_TRUE(hold.fromTrace);
  // The levels ended at t 12, 25 and 40, the second of them lost by the fall. The cut-off last
  // line adds no attempt.
  EXPECT_EQ(hold.ended, 3);
  EXPECT_EQ(hold.won, 2);
  EXPECT_EQ(hold.falls, 1);
  EXPECT_EQ(hold.topLevel, 2);
  EXPECT_EQ(hold.attempts, (std::map<long long, int>{{1, 1}, {2, 2}}));
}

TEST_F(ReportInputs, WithoutAnalyticsFilesTheTracesGiveTheFunnelAndEachNamedRunItsWinRate) {
  WriteTwoPlayers(*this);
  const std::string trace = Write("hold.jsonl", kBotTrace);
  // The same file under two names counts as two runs and two players, so the funnel's figures are
  // twice those of one trace: level 2 has 2 starts in each, 4 together.
  const report::ReportData fromTraces = report::ReadReport({{trace, "hold"}, {trace, "again"}});
  EXPECT_EQ(fromTraces.funnelSource, InputKind::Trace);
  EXPECT_EQ(fromTraces.players, 2u);
  ASSERT_EQ(fromTraces.funnel.size(), 2u);
  const report::FunnelRow& l2 = fromTraces.funnel[1];
  EXPECT_EQ((std::vector<int>{l2.playersStarted, l2.playersCompleted, l2.playersFailed}), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ((std::vector<int>{l2.starts, l2.completes, l2.fails}), (std::vector<int>{4, 2, 2}));
  // With no analytics file among the inputs, the trace's own house ad is used.
  ASSERT_EQ(fromTraces.houseAds.size(), 1u);
  EXPECT_EQ(fromTraces.houseAds[0].placement, "INTERSTITIAL");
  ASSERT_EQ(fromTraces.policies.size(), 2u);
  EXPECT_EQ(fromTraces.policies[1].name, "again");
  // The interstitials against the play: the network one and the house one after level 1 (the
  // refused show is none), over 10 + 5 + 10 s of levels running.
  const report::PolicyRow& hold = fromTraces.policies[0];
  EXPECT_EQ(hold.interstitials, 2);
  EXPECT_DOUBLE_EQ(hold.playSeconds, 25);
  // The first interstitial comes at t 12, just after level 1 has ended.
  EXPECT_EQ(hold.levelsBeforeFirstInterstitial, 1);
  // The two shows are 2 s apart on the trace's clock, at t 12 and 14, but no level runs between
  // them, so the gap in play is 0.
  EXPECT_DOUBLE_EQ(hold.shortestInterstitialGap, 0);

  // A policy given only by its data folder is scored from its progression events.
  const report::ReportData fromAnalytics = report::ReadReport({{(dir / "a").string(), "late"}});
  ASSERT_EQ(fromAnalytics.policies.size(), 1u);
  EXPECT_FALSE(fromAnalytics.policies[0].fromTrace);
  // A's ends are level 1 won, level 2 failed and level 2 won.
  EXPECT_EQ(fromAnalytics.policies[0].ended, 3);
  EXPECT_EQ(fromAnalytics.policies[0].won, 2);
  EXPECT_EQ(fromAnalytics.policies[0].topLevel, 2);
}

TEST(ReportSpread, QuartilesInterpolateBetweenTheSortedValues) {
  struct Case {
    std::vector<double> values;
    report::Spread expected;
  };
  // A quartile lies at its fraction of n - 1 in the sorted values. For 1, 2, 3, 4 the first is at
  // 0.25 x 3 = 0.75, three quarters of the way from 1 to 2, which gives 1.75. No values give zeros
  // throughout, and a single value stands for all five figures.
  const Case cases[] = {
      {{}, {0, 0, 0, 0, 0, 0}},
      {{7}, {1, 7, 7, 7, 7, 7}},
      {{4, 1, 3, 2}, {4, 1, 1.75, 2.5, 3.25, 4}},
      {{10, 0, 5, 5, 5}, {5, 0, 5, 5, 5, 10}},
  };
  for (const Case& c : cases) {
    const report::Spread s = report::SpreadOf(c.values);
    EXPECT_EQ(s.n, c.expected.n);
    EXPECT_DOUBLE_EQ(s.min, c.expected.min);
    EXPECT_DOUBLE_EQ(s.q1, c.expected.q1);
    EXPECT_DOUBLE_EQ(s.median, c.expected.median);
    EXPECT_DOUBLE_EQ(s.q3, c.expected.q3);
    EXPECT_DOUBLE_EQ(s.max, c.expected.max);
  }
}

TEST_F(ReportInputs, UnreadableInputIsNamedWithItsFileAndLine) {
  const std::string ok = Progression("s1", "Start", R"(["1"])");
  struct Case {
    std::string text;
    std::string expected;  // after "<path>"
  };
  // The numbers near the end test two limits: 1e400 is too large for a double and already fails as
  // JSON, while 18446744073709551615 is 2^64 - 1, which parses but does not fit a signed 64-bit
  // level.
  const Case cases[] = {
      {ok + "not json\n" + ok, ":2: not a JSON line"},
      {ok + "{\"a\":1}x\n", ":2: not a JSON line"},   // garbage after an object is no cut-off write
      {ok + "\"{\\\"time\n", ":2: not a JSON line"},  // nor is a cut-off string
      {ok + "[1,2]\n", ":2: not a JSON object"},
      {"{\"a\":1}\n", ":1: neither an analytics line"},
      {ok + R"({"session":"s1","kind":"progression","status":"Start","levels":3})"
            "\n",
       ":2: \"levels\" is not a list"},
      {ok + R"({"session":"s1","kind":"progression","status":"Begun","levels":["1"]})"
            "\n",
       ":2: unknown status \"Begun\""},
      {ok + R"({"kind":"progression","status":"Start","levels":["1"]})"
            "\n",
       ":2: no \"session\""},
      {R"({"t":0,"frame":0,"kind":"level_end","level":"3","cleanliness":1,"won":true})"
       "\n",
       ":1: \"level\" is not an integer"},
      {R"({"t":0,"frame":0,"kind":"level_end","level":3,"won":true})"
       "\n",
       ":1: no \"cleanliness\""},
      {R"({"t":0,"frame":0,"kind":"house_ad","view":"ICON","event":"displayed","name":7})"
       "\n",
       ":1: \"name\" is not a string"},
      {ok + R"({"t":1e400})"
            "\n",
       ":2: not a JSON line"},
      {ok + R"({"t":-1e999,"frame":0})"
            "\n",
       ":2: not a JSON line"},
      {R"({"t":0,"frame":0,"kind":"level_start","level":18446744073709551615})"
       "\n",
       ":1: \"level\" is out of range"},
  };
  for (const Case& c : cases) {
    const std::string path = Write("bad.jsonl", c.text);
    try {
      report::ReadReport({{path, ""}});
      ADD_FAILURE() << "read without error: " << c.text;
    } catch (const report::InputError& e) {
      // rfind from position 0 can match only at the start, so the message must begin with the path
      // and line; what follows the expected text is free.
      EXPECT_EQ(std::string(e.what()).rfind(path + c.expected, 0), 0u) << e.what();
    }
  }
  std::filesystem::create_directories(dir / "empty-folder");
  // A folder without analytics files and a path that does not exist are errors, not empty reports.
  EXPECT_THROW(report::ReadReport({{(dir / "empty-folder").string(), ""}}), report::InputError);
  EXPECT_THROW(report::ReadReport({{(dir / "missing.jsonl").string(), ""}}), report::InputError);
}

TEST_F(ReportInputs, AFolderGivesItsRotatedAnalyticsFilesTooOldestFirst) {
  // The higher number is the older file, so the order is analytics.2, analytics.1 and then
  // analytics. Session s1 starts in the first and completes in the second.
  Write("c/analytics.2.jsonl", Progression("s1", "Start", R"(["1"])"));
  Write("c/analytics.1.jsonl", Progression("s1", "Complete", R"(["1"])") + Progression("s2", "Start", R"(["2"])"));
  Write("c/analytics.jsonl", Progression("s2", "Fail", R"(["2"])"));
  const report::ReportData data = report::ReadReport({{(dir / "c").string(), ""}});
  ASSERT_EQ(data.inputs.size(), 1u);
  // The three files are one input, and their lines add up: 1 + 2 + 1.
  EXPECT_EQ(data.inputs[0].lines, 4u);
  EXPECT_EQ(data.inputs[0].files.size(), 3u);
  // A session that runs on into the next file is still counted once.
  EXPECT_EQ(data.sessions, 2u);
  ASSERT_EQ(data.funnel.size(), 2u);
  EXPECT_EQ(data.funnel[0].playersCompleted, 1);
  EXPECT_EQ(data.funnel[1].playersFailed, 1);
}

TEST_F(ReportInputs, TheProgramRefusesToWriteThePageOverOneOfItsInputs) {
  WriteTwoPlayers(*this);
  const std::string input = (dir / "a" / "analytics.jsonl").string();
  const std::string before = apptest::ReadAll(input);
  // The link has another name but leads to the input, so comparing path texts would not be enough
  // to notice it.
  std::filesystem::create_symlink(input, dir / "link.html");
  for (const std::string& output : {input, (dir / "link.html").string()}) {
    const apptest::Outcome r =
        apptest::WaitSuds(apptest::StartProgram(SUDS_REPORT_EXE, {"-o", output, (dir / "a").string()}, dir), dir);
    EXPECT_EQ(r.exitCode, 2) << output;
    EXPECT_NE(r.err.find("is the input " + input), std::string::npos) << r.err;
  }
  // The bytes are compared because opening the output for writing before the check would already
  // have emptied the input.
  EXPECT_EQ(apptest::ReadAll(input), before);
}

TEST_F(ReportInputs, TheProgramWritesThePageOrExitsWithTwoNamingTheLine) {
  WriteTwoPlayers(*this);
  const std::string trace = Write("skilled.jsonl", kBotTrace);
  const std::string page = (dir / "out" / "report.html").string();
  std::filesystem::create_directories(dir / "out");
  const apptest::Outcome good = apptest::WaitSuds(
      apptest::StartProgram(SUDS_REPORT_EXE, {"-o", page, (dir / "a").string(), "skilled=" + trace}, dir), dir);
  EXPECT_EQ(good.exitCode, 0) << good.err;
  EXPECT_EQ(good.out, page + "\n");
  EXPECT_NE(apptest::ReadAll(page).find("skilled"), std::string::npos);

  const std::string bad = Write("bad.jsonl", kBotTrace + std::string("\n{oops}\n"));
  const apptest::Outcome refused =
      apptest::WaitSuds(apptest::StartProgram(SUDS_REPORT_EXE, {"-o", page, trace, bad}, dir), dir);
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find(bad + ":20: not a JSON line"), std::string::npos) << refused.err;
}

}  // namespace
