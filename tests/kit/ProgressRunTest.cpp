// The real program keeps the progress file across runs: the first run creates it, the second
// loads it without a reset, and a hand-edited file is reset on the next run.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "tests/app/RunProgram.h"

namespace {

// Parses the trace as one JSON text a line and keeps the lines of the wanted kind in file order,
// so callers can count and index them. A line without "kind" reads as "" and is passed over; a
// line that is not JSON throws and so fails the test.
std::vector<nlohmann::json> TraceLines(const std::filesystem::path& path, const std::string& kind) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(kittest::ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    auto j = nlohmann::json::parse(line);
    if (j.value("kind", "") == kind) lines.push_back(std::move(j));
  }
  return lines;
}

// Looks for text anywhere inside a warning, so callers may pass just part of the message.
bool HasWarning(const std::filesystem::path& trace, const std::string& text) {
  for (const auto& line : TraceLines(trace, "log"))
    if (line.value("level", "") == "warning" && line.value("text", "").find(text) != std::string::npos) return true;
  return false;
}

class ProgressRun : public ::testing::Test {
 protected:
  kittest::ScratchDir scratch;
  // Built from scratch, and save from data, so the three members must stay declared in this order.
  std::filesystem::path data = scratch.path() / "D";
  std::filesystem::path save = data / "SavedGame.json";

  // Each run gets its own trace but the same data folder, which is how one run's progress reaches
  // the next. The exit code is checked with EXPECT because gtest's ASSERT macros cannot be used in
  // a function that returns a value.
  std::filesystem::path Run(const std::string& name) {
    const std::filesystem::path trace = scratch.path() / (name + ".jsonl");
    const apptest::Outcome r = apptest::RunSuds(
        {"--headless", "--frames", "60", "--data-dir", data.string(), "--trace", trace.string()}, scratch.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return trace;
  }
};

TEST_F(ProgressRun, CreatesTheFileOnceAndLoadsItOnTheNextRun) {
  const auto first = Run("first");
  ASSERT_TRUE(std::filesystem::exists(save));
  const auto file = nlohmann::json::parse(kittest::ReadFile(save));
  EXPECT_TRUE(std::regex_match(file["hashOfSaveData"].get<std::string>(), std::regex("[0-9a-f]{64}")));
  const auto firstSaves = TraceLines(first, "save");
  ASSERT_EQ(firstSaves.size(), 1u);
  EXPECT_EQ(firstSaves[0]["ok"], true);
  EXPECT_EQ(firstSaves[0]["path"], save.string());
  const auto firstLoads = TraceLines(first, "load");
  ASSERT_EQ(firstLoads.size(), 1u);
  EXPECT_EQ(firstLoads[0]["created"], true);

  // Taken between the runs, so the last check shows that the second run left every byte alone.
  const std::string before = kittest::ReadFile(save);
  const auto second = Run("second");
  const auto loads = TraceLines(second, "load");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0]["created"], false);
  EXPECT_EQ(loads[0]["reset"], false);
  EXPECT_TRUE(TraceLines(second, "save").empty());
  EXPECT_FALSE(HasWarning(second, "Save file modification detected"));
  EXPECT_EQ(kittest::ReadFile(save), before);
}

TEST_F(ProgressRun, ResetsAHandEditedFileOnTheNextRun) {
  Run("first");
  // The ordered type keeps the members in their stored sequence, where plain json would sort them.
  // Coins is edited while the stored hash stays as it was, so the two no longer agree.
  auto file = nlohmann::ordered_json::parse(kittest::ReadFile(save));
  file["Coins"] = 1000;
  kittest::WriteFile(save, file.dump(4));
  const auto second = Run("second");
  EXPECT_TRUE(HasWarning(second, "Save file modification detected, Resetting your progress !"));
  const auto loads = TraceLines(second, "load");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0]["reset"], true);
  // Read from the disk, not the trace: the reset has to be written back within the same run.
  EXPECT_EQ(nlohmann::json::parse(kittest::ReadFile(save))["Coins"], 0);
}

TEST_F(ProgressRun, TellsThePlayerWhenTheSaveFileCannotBeReadAndLeavesItAlone) {
  std::filesystem::create_directories(save);  // a folder where the file should be
  // The folder is not empty, and this content must still be there at the end.
  kittest::WriteFile(save / "keep", "38");
  const auto run = Run("run");
  EXPECT_TRUE(HasWarning(run, "could not be read"));
  bool noticed = false;
  for (const auto& d : TraceLines(run, "dialog")) noticed |= d["name"] == "SaveNoticeBox" && d["shown"] == true;
  EXPECT_TRUE(noticed) << "the on-screen notice is shown";
  EXPECT_EQ(kittest::ReadFile(save / "keep"), "38");
}

TEST_F(ProgressRun, ClearsTheTemporariesAKilledRunLeftBehind) {
  Run("first");
  const std::filesystem::path stale = data / ".SavedGame.json.tmp4194304-abcdef";  // beyond any pid
  // The leftover has the same bytes as the real save, so only its name sets it apart.
  kittest::WriteFile(stale, kittest::ReadFile(save));
  Run("second");
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(save));
}

}  // namespace
