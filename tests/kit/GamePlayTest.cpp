// The gameplay controller around a level: the complete/failed threshold, the ended state, the
// rate-us schedule, the level-complete placement counter, sub-levels, the rewarded-video offer
// after a fall, the revive countdown, rewards and the pause.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GameFlowSupport.h"
#include "common/SharedUtils.h"
#include "common/TSKSettings.h"
#include "kit/GameManager.h"
#include "kit/SaveData.h"
#include "kit/TSK_GamePlay.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"

using namespace PelkoInteractive::Tessaly;

namespace {

// Builds a gameplay panel by hand, ends levels on it and checks the banners, dialogues, counters,
// coins and time scale that follow. Build wires the widgets while the panel is off, applies the
// test's settings and then switches it on. The level-end dialogue comes after a delay, so tests
// call Run before they look at it, and RevivePlayer clears the ended state before another end can
// count. A finished level leaves the world slowed, so tests set the time scale back to 1 before
// going on. Save data and game manager outlive a single level and carry its results to the next.
class GamePlayTest : public flowtest::FlowTest {
 protected:
  engine::GameObject* panel = nullptr;
  TSK_GamePlay* gc = nullptr;
  engine::Text* rewardText = nullptr;
  engine::Image* reviveFill = nullptr;

  // A gameplay panel with every widget the controller drives; settings adjusted by configure
  // before the panel is switched on.
  void Build(const std::function<void(TSK_GamePlay&)>& configure) {
    panel = &engine::GameObject::Create("GamePlay");
    // Switched off before the controller is added, so that it does not start while its widget
    // fields are still unset.
    panel->SetActive(false);
    gc = &panel->AddComponent<TSK_GamePlay>();
    auto child = [&](const char* name) -> engine::GameObject& {
      return engine::GameObject::Create(name, &panel->transform());
    };
    // Each pair joins a member pointer to a child's name, so the loop below can create and assign
    // all the plain object fields alike. Widgets that need a component of their own follow
    // separately.
    for (auto [field, name] : {std::pair{&TSK_GamePlay::ScorePanel, "ScorePanel"},
                               {&TSK_GamePlay::SubLevelPanel, "SubLevelPanel"},
                               {&TSK_GamePlay::StartCounterObject, "StartCounter"},
                               {&TSK_GamePlay::PauseDialogue, "PauseDialogue"},
                               {&TSK_GamePlay::ExitDialogue, "ExitDialogue"},
                               {&TSK_GamePlay::RewardPanel, "RewardPanel"},
                               {&TSK_GamePlay::completeBanner, "CompleteBanner"},
                               {&TSK_GamePlay::failedBanner, "FailedBanner"},
                               {&TSK_GamePlay::GameWinDialogue, "GameWinDialogue"},
                               {&TSK_GamePlay::GameWinTitleObject, "GameWinTitle"},
                               {&TSK_GamePlay::SubLevelWinTitleObject, "SubLevelWinTitle"},
                               {&TSK_GamePlay::GameWinMenuButton, "MenuButton"},
                               {&TSK_GamePlay::GameWinNextButton, "NextButton"},
                               {&TSK_GamePlay::GameLooseDialogue, "GameLooseDialogue"},
                               {&TSK_GamePlay::watchVideoButton, "WatchVideoButton"}})
      (gc->*field) = &child(name);
    gc->ScoreText = &child("ScoreText").AddComponent<engine::Text>();
    gc->StartCounterText = &child("StartCounterText").AddComponent<engine::Text>();
    gc->SubCurrentLevel = &child("SubCurrentLevel").AddComponent<engine::Text>();
    gc->SubNextLevel = &child("SubNextLevel").AddComponent<engine::Text>();
    gc->SubLevelProgress = &child("SubLevelProgress").AddComponent<engine::Image>();
    // Kept in the fixture as well, so that tests can read the text straight from the component.
    rewardText = &child("RewardText").AddComponent<engine::Text>();
    gc->RewardText = rewardText;
    gc->ReviveButton = &child("ReviveButton").AddComponent<engine::Button>();
    reviveFill = &child("ReviveFill").AddComponent<engine::Image>();
    gc->ReviveFill = reviveFill;
    // One character is needed, since an empty list is logged as an error; the last test clears it
    // on purpose.
    gc->Players.push_back({&child("Washer")});
    gc->TotalSubLevels = 0;  // as in the game: every completed level is the next level
    // Runs after the defaults, so a test can override them, and before the panel is switched on,
    // so the controller starts with the final settings.
    configure(*gc);
    panel->SetActive(true);
  }
  void Build() {
    Build([](TSK_GamePlay&) {});
  }

  // An unset reference or a destroyed object counts as hidden. Only the object's own flag is read,
  // so a widget can count as shown while its parent is off.
  bool Shown(const engine::Ref<engine::GameObject>& o) const { return o && o->activeSelf(); }
  // Counts from the start of the test, so callers compare the number before and after a level end.
  int Reviews() const {
    int n = 0;
    for (const auto& l : trace.Of("sdk"))
      if (l["call"] == "RequestReview") ++n;
    return n;
  }
  // One complete level end handled to the end of its dialogue, then the next level prepared.
  void WinAndGoOn(float perc = 0.9f) {
    gc->GameWin(perc);
    // The half second on top of the delay lets the dialogue open and its pause take effect before
    // the level is revived.
    Run(gc->GameWinDelay + 0.5);
    gc->RevivePlayer();
    // Without this the world could stay at the pause scale, and the next Run would cover only a
    // hundredth of the game time it asks for.
    engine::Time::SetTimeScale(1);
  }

  flowtest::TraceLog trace;
};

}  // namespace

TEST_F(GamePlayTest, CompletesAtTheSinglePrecisionThirdAndFailsJustBelowIt) {
  struct Case {
    float perc;
    bool complete;
  };
  // The float nearest to one third, slightly above it. The second case uses the next float below,
  // so a threshold moved by a single step in either direction makes one of the two fail.
  const float third = 0.33333334f;
  for (const Case c :
       {Case{third, true}, Case{std::nextafter(third, 0.0f), false}, Case{0.0f, false}, Case{1.0f, true}}) {
    SCOPED_TRACE(c.perc);
    Build();
    // Read anew for each case, because the save data lives on when the panel is replaced. From
    // level 1 the four cases end at 2, 2, 2 and 3.
    const int level = SaveData::Instance->Level;
    gc->GameWin(c.perc);
    EXPECT_TRUE(gc->GameEnded);
    EXPECT_EQ(Shown(gc->completeBanner), c.complete);
    EXPECT_EQ(Shown(gc->failedBanner), !c.complete);
    Run(0.6);
    EXPECT_TRUE(Shown(gc->GameWinDialogue));
    EXPECT_EQ(SaveData::Instance->Level, level + (c.complete ? 1 : 0)) << "sub-levels off, TotalSubLevels 0";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), TSKSettings::Instance().PauseTimeScale);
    engine::Time::SetTimeScale(1);
    // The frame after Destroy lets the old panel go before the next round builds another with the
    // same name.
    world->Destroy(*panel);
    world->Step(kFrame);
  }
}

TEST_F(GamePlayTest, ASecondLevelEndBeforeAReviveChangesNothing) {
  Build();
  gc->GameWin(0.9f);
  Run(0.6);
  // Taken after the first end, so it already includes the level gained by the win.
  const int level = SaveData::Instance->Level;
  // The second end has the opposite result, so any effect would show in the banner. GameLoose
  // tries the other way of ending a level.
  gc->GameWin(0.0f);
  gc->GameLoose();
  Run(0.6);
  EXPECT_TRUE(Shown(gc->completeBanner));
  EXPECT_FALSE(Shown(gc->GameLooseDialogue));
  EXPECT_EQ(SaveData::Instance->Level, level);
  gc->RevivePlayer();
  EXPECT_FALSE(gc->GameEnded);
  EXPECT_FALSE(Shown(gc->GameWinDialogue));
}

TEST_F(GamePlayTest, PromptsToRateOnTheSecondCompletedLevelThenEveryFifth) {
  Build([](TSK_GamePlay& g) {
    g.FirstRateDisplayInterval = 2;
    g.RateCounter = 5;
  });
  std::vector<int> promptedAt;
  for (int level = 1; level <= 13; ++level) {
    const int before = Reviews();
    WinAndGoOn();
    if (Reviews() > before) promptedAt.push_back(level);
  }
  // The first prompt comes at 2 and the next ones at 2 + 5 = 7 and 7 + 5 = 12. Thirteen levels
  // also show that the ends in between, and the one after 12, stay quiet.
  EXPECT_EQ(promptedAt, (std::vector<int>{2, 7, 12}));
}

TEST_F(GamePlayTest, AfterThePlayerRatesPromptsFollowTheStoredInterval) {
  Build([](TSK_GamePlay& g) { g.FirstRateDisplayInterval = 2; });
  WinAndGoOn();
  WinAndGoOn();  // the first prompt
  ASSERT_EQ(Reviews(), 1);
  // Answering with the rate button is what stores the new interval of 10, in memory and in the
  // file.
  ASSERT_TRUE(Native().Answer(sdk::DesktopNativeServices::kRateButton));
  EXPECT_EQ(SaveData::Instance->RateCounter, 10);
  EXPECT_EQ(nlohmann::json::parse(kittest::ReadFile(persistent / "SavedGame.json"))["RateCounter"], 10);

  std::vector<int> playCounts;  // PlayCount at the moment of each prompt
  for (int i = 0; i < 20; ++i) {
    // Read before the level end, since the end itself changes the count.
    const int count = GameManager::Instance().PlayCount;
    const int before = Reviews();
    WinAndGoOn();
    if (Reviews() > before) playCounts.push_back(count);
  }
  // The two counts are ten apart, which is the stored interval; the panel's own setting no longer
  // decides.
  EXPECT_EQ(playCounts, (std::vector<int>{9, 19}));
}

TEST_F(GamePlayTest, ShowsTheLevelCompletePlacementOnTheFirstAndEveryThirdLevelEnd) {
  // The test sees a placement only through its log line, so logging has to be on.
  PelkoInteractive::Shared::SharedUtils::EnableLogs = true;
  TSKSettings::Instance().AdPlacement.clear();  // undefined: each showing is a logged warning
  engine::LogCapture log;
  Build([](TSK_GamePlay& g) { g.LevelWinCounter = 3; });
  std::vector<int> shownAt;
  for (int end = 1; end <= 7; ++end) {
    // Marks where the log stands, so that the search below covers only the lines this level end
    // adds.
    const auto before = log.lines.size();
    // Odd ends are complete and even ones failed. Of the expected 1, 4 and 7, the fourth is
    // therefore a failed end, which shows that both kinds advance the counter.
    WinAndGoOn(end % 2 ? 0.9f : 0.1f);  // complete and failed ends count alike
    for (auto i = before; i < log.lines.size(); ++i)
      if (log.lines[i].text.find("Placement not defined for LevelComplete in TSKSettings !") != std::string::npos)
        shownAt.push_back(end);
  }
  EXPECT_EQ(shownAt, (std::vector<int>{1, 4, 7}));
}

TEST_F(GamePlayTest, SubLevelsRaiseTheLevelOnlyAfterTheLastOne) {
  struct Case {
    bool subLevels;
    int total;
    std::vector<int> levels;       // stored Level after each of three wins
    std::vector<bool> levelTitle;  // the level title (not the sub-level title) shown
    // Written into the save data before the panel is switched on; rows that leave it out start
    // from 0.
    int storedSubLevel = 0;
  };
  // In the first row three sub-levels make up a level: wins one and two leave Level at 1 with the
  // sub-level title, and win three raises it to 2 with the level title. With a total of 0 each win
  // is a whole level, so Level goes 2, 3, 4.
  const Case cases[] = {
      {true, 3, {1, 1, 2}, {false, false, true}},
      {false, 3, {1, 1, 1}, {false, false, false}},  // a stored SubLevel of 0 never equals 3
      {false, 0, {2, 3, 4}, {true, true, true}},
      // A stored sub-level outside 0..TotalSubLevels could never be completed: it counts from 0.
      {false, 0, {2, 3, 4}, {true, true, true}, 2},
      {true, 3, {1, 1, 2}, {false, false, true}, 7},
      {true, 3, {1, 1, 2}, {false, false, true}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.subLevels) + " " + std::to_string(c.total) + " " + std::to_string(c.storedSubLevel));
    // Both the object and its file have to go, or the next case could load the level reached by
    // the one before.
    SaveData::Instance.reset();
    std::filesystem::remove(persistent / "SavedGame.json");
    engine::LogCapture log;
    Build([&](TSK_GamePlay& g) {
      g.EnableSublevelSystem = c.subLevels;
      g.TotalSubLevels = c.total;
      // The reset above left no save data, and the panel is still off here, so the object is
      // created by hand to take the sub-level before the controller reads it.
      if (!SaveData::Instance) SaveData::Instance = std::make_unique<SaveData>();
      SaveData::Instance->SubLevel = c.storedSubLevel;
    });
    // Each non-zero value in the table lies outside its range (2 with a total of 0, 7 and -1 with
    // a total of 3), so the warning is expected exactly for those rows.
    EXPECT_EQ(log.Contains("is outside 0 to"), c.storedSubLevel != 0);
    for (int win = 0; win < 3; ++win) {
      gc->GameWin(0.9f);
      Run(0.6);
      EXPECT_EQ(SaveData::Instance->Level, c.levels[win]) << "win " << win + 1;
      EXPECT_EQ(Shown(gc->GameWinTitleObject), c.levelTitle[win]) << "win " << win + 1;
      // Exactly one of the two titles is shown after each win.
      EXPECT_EQ(Shown(gc->SubLevelWinTitleObject), !c.levelTitle[win]) << "win " << win + 1;
      // The next level: the panel re-runs its enabling, as ReloadGame does.
      engine::Time::SetTimeScale(1);
      panel->SetActive(false);
      panel->SetActive(true);
    }
    if (c.subLevels) {
      // The third win completes the level, so the sub-level count is back at 0 for the next one.
      EXPECT_EQ(SaveData::Instance->SubLevel, 0);
    }
    world->Destroy(*panel);
    world->Step(kFrame);
  }
}

TEST_F(GamePlayTest, OffersTheRewardedVideoOnceAfterTheWashersFirstFall) {
  // Stands in for the advertising side: the controller asks this function whether a video is
  // ready.
  TSK_GamePlay::RewardVideoAvailable = [] { return true; };
  Build();
  GameManager& gm = GameManager::Instance();
  gm.resumeCounter = 1;  // the washer fell once
  gc->GameWin(0.0f);
  Run(0.6);
  EXPECT_TRUE(Shown(gc->watchVideoButton));
  // Making the offer raises the counter from 1 to 2. That uses it up, because the next fall brings
  // the counter to 3 and the offer is made only at 1.
  EXPECT_EQ(gm.resumeCounter, 2);

  gc->RevivePlayer();  // the video was watched; the level runs on
  engine::Time::SetTimeScale(1);
  gm.resumeCounter += 1;  // and the washer fell again
  gc->GameWin(0.0f);
  Run(0.6);
  EXPECT_FALSE(Shown(gc->watchVideoButton));
  EXPECT_EQ(gm.resumeCounter, 3);
}

TEST_F(GamePlayTest, WithoutARewardedVideoTheOfferStaysHiddenButIsUsedUp) {
  Build();
  GameManager& gm = GameManager::Instance();
  gm.resumeCounter = 1;
  gc->GameWin(0.0f);
  Run(0.6);
  EXPECT_FALSE(Shown(gc->watchVideoButton));
  // The counter moves on although nothing was shown, so a video that becomes ready later is not
  // offered at the next fall.
  EXPECT_EQ(gm.resumeCounter, 2);
}

TEST_F(GamePlayTest, TheReviveCountdownHidesTheReviveButtonAfterItsSecondsPlusOne) {
  TSK_GamePlay::RewardVideoAvailable = [] { return true; };
  Build([](TSK_GamePlay& g) {
    g.EnableReviveSystem = true;
    g.ReviveCountdown = 5;
  });
  gc->GameLoose();
  ASSERT_TRUE(gc->ReviveButton->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(reviveFill->fillAmount, 1.0f);
  // The countdown starts at 5 and drops by one per second, so after three waits 2 of 5 are left
  // and the fill stands at 0.4.
  Run(3.3);  // three waits of a second
  EXPECT_FLOAT_EQ(reviveFill->fillAmount, 2.0f / 5.0f);
  // About 5.05 s in all: five waits have passed and the countdown has reached 0, but the button
  // goes only on the step after that.
  Run(1.75);
  EXPECT_TRUE(gc->ReviveButton->gameObject().activeSelf()) << "shown until the sixth second";
  // About 6.25 s in all, past the sixth wait, which takes the counter to -1, hides the button and
  // opens the dialogue.
  Run(1.2);
  EXPECT_FALSE(gc->ReviveButton->gameObject().activeSelf());
  EXPECT_EQ(gc->reviveCounter, -1);
  EXPECT_TRUE(Shown(gc->GameLooseDialogue));
  EXPECT_EQ(GameManager::Instance().PlayCount, 1);
}

TEST_F(GamePlayTest, PaysTheLevelRewardOnAWinAndTheBaseAmountOnALoss) {
  Build([](TSK_GamePlay& g) {
    g.EnableRewardSystem = true;
    g.GameReward.BaseAmount = 10;
    g.GameReward.MultiplierCondition = RewardMultipliers::Level;
  });
  SaveData::Instance->Level = 4;
  panel->SetActive(false);
  panel->SetActive(true);  // currentLevel is read at initialisation
  gc->GameWin(0.9f);
  Run(0.6);
  // The base of 10 times level 4. The reward uses the level just played, not the 5 that the win
  // stores.
  EXPECT_EQ(SaveData::Instance->Coins, 40);
  EXPECT_EQ(rewardText->text, "40");
  EXPECT_TRUE(Shown(gc->RewardPanel));

  gc->RevivePlayer();
  engine::Time::SetTimeScale(1);
  gc->GameEnded = false;
  gc->GameLoose();
  Run(0.1);
  // A loss adds the base amount without the multiplier: 40 + 10 = 50.
  EXPECT_EQ(SaveData::Instance->Coins, 50);
  EXPECT_EQ(nlohmann::json::parse(kittest::ReadFile(persistent / "SavedGame.json"))["Coins"], 50);
}

TEST_F(GamePlayTest, ALevelEndSavesOnceAndHoldsLevelAndCoinsAtTheirLimits) {
  Build([](TSK_GamePlay& g) {
    g.EnableRewardSystem = true;
    g.GameReward.BaseAmount = 1000;
    g.GameReward.MultiplierCondition = RewardMultipliers::Level;
  });
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  SaveData::Instance->Level = kMax;
  // Leaves room for 5 more coins. The reward of 1000 times the highest level does not fit in 32
  // bits either, so both the product and the sum have to be held at the limit.
  SaveData::Instance->Coins = kMax - 5;
  panel->SetActive(false);
  panel->SetActive(true);  // currentLevel is read at initialisation
  // Writes made while the panel was set up are left out of the count.
  const std::size_t savesBefore = trace.Of("save").size();
  gc->GameWin(0.9f);
  Run(0.6);
  EXPECT_EQ(trace.Of("save").size(), savesBefore + 1) << "one write per level end";
  EXPECT_EQ(SaveData::Instance->Level, kMax);
  EXPECT_EQ(SaveData::Instance->Coins, kMax);
  // The text shows the reward itself, held at the limit, and not the 5 coins that still fitted.
  EXPECT_EQ(rewardText->text, std::to_string(kMax));
  const auto file = nlohmann::json::parse(kittest::ReadFile(persistent / "SavedGame.json"));
  EXPECT_EQ(file["Level"], kMax);
  EXPECT_EQ(file["Coins"], kMax);
}

TEST_F(GamePlayTest, PauseSlowsTheWorldAndResumeRestoresIt) {
  Build();
  // No frame is run in this test, so the dialogue and the time scale have to change within the
  // call itself.
  gc->PauseGame();
  EXPECT_TRUE(Shown(gc->PauseDialogue));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.01f);
  gc->ResumeGame();
  EXPECT_FALSE(Shown(gc->PauseDialogue));
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(GamePlayTest, ADivisorSettingOfZeroIsReportedAndSkippedInsteadOfDividing) {
  // Opened before Build, so a report is caught whether it comes when the panel is switched on or
  // at the level end.
  engine::LogCapture log;
  // An integer division or remainder by 0 is undefined in C++ and can end the program. The level
  // end still has to reach its dialogue.
  Build([](TSK_GamePlay& g) { g.LevelWinCounter = 0; });
  gc->GameWin(0.9f);
  Run(0.6);
  EXPECT_TRUE(Shown(gc->GameWinDialogue));
  EXPECT_TRUE(log.Contains("LevelWinCounter must be 1 or more"));
}

TEST_F(GamePlayTest, LogsWhenNoCharactersAreAssigned) {
  engine::LogCapture log;
  // Removes the one character that Build adds by default.
  Build([](TSK_GamePlay& g) { g.Players.clear(); });
  EXPECT_TRUE(log.Contains("No Players have been assigned in the inspector !"));
  // Exactly one error, so the empty list must not set off further ones while the panel starts.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}
