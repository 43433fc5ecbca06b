// The progress file survives the game being killed at any moment: a long chain of headless runs,
// each killed (SIGKILL) at a random moment and the next one started on the same data folder.
// After every kill the file must exist once it has been written, be a whole record that passes
// its digest, never show less progress than before, and leave at most the one temporary of the
// rewrite it interrupted. SUDS_DURABILITY_KILLS sets the number of kills (default 300).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "kit/SaveData.h"
#include "kit/TSK_SaveSystem.h"
#include "tests/app/RunProgram.h"

using PelkoInteractive::Tessaly::SaveData;
using PelkoInteractive::Tessaly::TSK_SaveSystem;

namespace {

int Temporaries(const std::filesystem::path& folder) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    n += e.path().filename().string().rfind(".SavedGame.json.tmp", 0) == 0;
  return n;
}

TEST(Durability, EveryKillLeavesAWholeSaveThatNeverGoesBackwards) {
  const char* env = std::getenv("SUDS_DURABILITY_KILLS");
  const int kills = env && *env ? std::atoi(env) : 300;
  const std::filesystem::path dir = apptest::MakeTempDir("suds-durability");
  const std::filesystem::path data = dir / "data", save = data / "SavedGame.json";
  std::mt19937 random(20261224);
  std::uniform_int_distribution<int> delayMs(0, 400);
  std::int64_t bestLevel = 0;
  bool written = false;
  int killedMidRewrite = 0;
  for (int i = 0; i < kills; ++i) {
    const pid_t pid = apptest::StartSuds(
        {"--headless", "--autoplay", "--seconds", "100000", "--seed", std::to_string(i), "--data-dir", data.string()},
        dir);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    ::kill(pid, SIGKILL);
    apptest::WaitSuds(pid, dir);

    const std::string at = "kill " + std::to_string(i + 1);
    if (!std::filesystem::exists(save)) {
      ASSERT_FALSE(written) << at << ": the save file disappeared";
      continue;
    }
    written = true;
    SaveData record;
    std::string fault;
    ASSERT_TRUE(TSK_SaveSystem::ReadSave(apptest::ReadAll(save), record, &fault)) << at << ": " << fault;
    ASSERT_GE(record.Level, bestLevel) << at << ": the progress went backwards";
    bestLevel = record.Level;
    const int left = Temporaries(data);
    ASSERT_LE(left, 1) << at << ": temporaries pile up";
    killedMidRewrite += left;
  }
  EXPECT_TRUE(written);
  EXPECT_GT(bestLevel, 1) << "the runs made progress, so the kills met saves";
  // A clean run clears what the last kill left.
  const apptest::Outcome last = apptest::RunSuds({"--headless", "--frames", "2", "--data-dir", data.string()}, dir);
  EXPECT_EQ(last.exitCode, 0) << last.err;
  EXPECT_EQ(Temporaries(data), 0);
  std::cout << "[          ] " << kills << " kills, level " << bestLevel << ", " << killedMidRewrite
            << " in the middle of a rewrite\n";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
