// The level-end card in the real "GamePlay" scene explains the result: why a level was lost, the
// grade of a won one (a medal and a word, apart from the stars), and "Try again" as the first
// button after a fail; it pops the stars in and counts the coins up, and shows the final numbers
// when it is left early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFlowSupport.h"
#include "common/TSKSettings.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Spawner.h"
#include "kit/SaveData.h"
#include "platform/engine/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/UI.h"
#include "scenes/LevelEndTally.h"
#include "scenes/Scenes.h"

using namespace PelkoInteractive::Tessaly;

namespace {

class LevelEndCard : public flowtest::FlowTest {
 protected:
  LevelEndCard() {
    engine::PlayerPrefs::SetInt("ConsentGiven", 1);  // a player who answered the consent dialogue before
    scenes::RegisterAll();
    world->scenes().LoadSceneNow(*world, "GamePlay");
    world->Step(kFrame);
    Run(2.1);
    Click("PlayButton");
  }
  void Click(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    ASSERT_NE(o, nullptr) << name;
    auto* b = o->GetComponent<engine::Button>();
    ASSERT_TRUE(b && b->Click()) << name << " is not an active button";
    Run(1.0);
  }
  static std::string Text(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    if (!o) return "(hidden)";
    auto* t = o->GetComponent<engine::Text>();
    if (!t) t = o->GetComponentInChildren<engine::Text>();
    return t ? t->text : "(no text)";
  }
  // A button's height on the card's button panel (shown or not).
  static float Y(const char* name) {
    engine::GameObject* card = engine::GameObject::Find("GameWinCard");
    engine::Transform* t = card ? card->transform().Find(name) : nullptr;
    return t ? t->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition.y : -1e9f;
  }
};

}  // namespace

TEST_F(LevelEndCard, SaysWhyALevelWasLostAndGradesAWonOne) {
  struct Case {
    const char* what;
    bool fall;
    int cleaned;  // of 100 vertices, when no fall
    const char *reason, *percent, *grade, *button;
  };
  const Case cases[] = {
      {"a fall", true, 0, "Two bumps \u2014 the washer fell", "\u2013", "", "Try again"},
      {"too little cleaned", false, 24, "24 % clean \u2014 33 % to pass", "24%", "", "Try again"},
      {"just short of the mark", false, 33, "33 % clean \u2014 33 % to pass", "33%", "", "Try again"},
      {"a clean win", false, 95, "", "95%", "Sparkling!", "Next level"},
      {"a narrow win", false, 40, "", "40%", "Passed", "Next level"},
  };
  gameplay::Spawner* spawner = gameplay::Spawner::Instance();
  gameplay::PlayerController* washer = gameplay::PlayerController::Instance();
  ASSERT_TRUE(spawner && washer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(spawner->CanStart());
    spawner->StartGame();
    if (c.fall) {
      washer->CollisionBehavior();
      washer->CollisionBehavior();
      Run(3.5);
      Click("ReviveCloseButton");  // the revive offer comes first; turned down, the card follows
    } else {
      spawner->coloredVertexCount = c.cleaned;
      spawner->totalVertexCount = 100;
      spawner->GameComplete(true);
    }
    Run(3.5);  // the dialogue's delay and the gauge's fill
    EXPECT_EQ(Text("FailReason"), c.reason);
    EXPECT_EQ(Text("PercentText"), c.percent);
    EXPECT_EQ(Text("GradeText"), c.grade);
    EXPECT_EQ(Text("ReplayButton"), c.button);
    EXPECT_GT(Y("ReplayButton"), Y("BackToMenuButton")) << "the main button comes first";
    EXPECT_EQ(Text("StarsCaption"), "\u2605 stars") << "stars are counted apart from the grade";
    Click("ReplayButton");
    Run(1.0);
  }
}

namespace {

// What the card shows in one frame.
struct CardFrame {
  double t;  // real seconds since the card opened
  int coins, saved, stars;
  bool ticking;  // a coin tick of the card is playing
};

}  // namespace

// A won level's card: the stars pop in one at a time, and the coin total counts up from the
// total before the level to the saved one (already whole as the card opens), never past it,
// ticking as it rises, all within two seconds.
TEST_F(LevelEndCard, PopsTheStarsInOneByOneAndCountsTheCoinsUpToTheSavedTotal) {
  gameplay::Spawner* spawner = gameplay::Spawner::Instance();
  ASSERT_TRUE(spawner && spawner->CanStart());
  SaveData& save = *SaveData::Instance;
  save.Coins = 500;
  const int level = save.Level;
  spawner->StartGame();
  spawner->coloredVertexCount = 95;
  spawner->totalVertexCount = 100;
  spawner->starsCollected = 3;
  spawner->totalStars = 5;
  spawner->GameComplete(true);
  engine::GameObject* dialogue = nullptr;
  for (int i = 0; i < 200 && !dialogue; ++i) {
    world->Step(kFrame);
    dialogue = engine::GameObject::Find("GameWinDialogue");
  }
  ASSERT_NE(dialogue, nullptr);
  auto* tally = dialogue->GetComponent<scenes::LevelEndTally>();
  ASSERT_NE(tally, nullptr);
  const int paid = 10 * level + 3;
  EXPECT_EQ(save.Coins, 500 + paid) << "the save holds the whole total as the card opens";

  std::vector<CardFrame> frames;
  for (int i = 0; i < 150; ++i) {
    bool ticking = false;
    for (const auto& v : world->audio().voices())
      ticking |= v.source == tally->sound.get() && v.clip && v.clip->name() == "CoinTick";
    frames.push_back({i * kFrame, std::stoi(Text("CoinTotalText")), save.Coins, tally->shownStars(), ticking});
    world->Step(kFrame);
  }
  EXPECT_EQ(frames.front().coins, 500) << "the count starts from the total before the level";
  EXPECT_EQ(frames.back().coins, 500 + paid);
  EXPECT_EQ(frames.back().stars, 3);
  EXPECT_EQ(Text("StarsCounter"), "3 / 5");
  std::vector<double> starTimes;  // when the shown stars reached 1, 2, 3
  int rises = 0;
  double done = -1;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const CardFrame& f = frames[i];
    EXPECT_LE(f.coins, f.saved) << "at " << f.t;
    if (i == 0) continue;
    const CardFrame& before = frames[i - 1];
    EXPECT_GE(f.coins, before.coins) << "at " << f.t;
    EXPECT_LE(f.stars, before.stars + 1) << "one star at a time, at " << f.t;
    if (f.stars > before.stars) starTimes.push_back(f.t);
    if (f.coins > before.coins) {
      ++rises;
      EXPECT_TRUE(f.ticking) << "a tick as the total rises, at " << f.t;
    }
    if (f.coins == 500 + paid && done < 0) done = f.t;
  }
  ASSERT_EQ(starTimes.size(), 3u);
  for (std::size_t i = 1; i < starTimes.size(); ++i)
    EXPECT_GT(starTimes[i] - starTimes[i - 1], 0.15) << "star " << i + 1 << " pops apart from the one before";
  EXPECT_GE(rises, 3) << "the total counts up, it does not jump";
  EXPECT_GT(done, 0.3);
  EXPECT_LT(done, 2.0) << "the count is over in two seconds";
}

// Continue or Menu pressed while the stars pop and the coins fly: the final numbers show at once,
// whether the panels switch at once or through the fade.
TEST_F(LevelEndCard, LeavingTheCardEarlyShowsItsFinalNumbersAtOnce) {
  gameplay::Spawner* spawner = gameplay::Spawner::Instance();
  ASSERT_TRUE(spawner);
  SaveData& save = *SaveData::Instance;
  for (const bool fade : {false, true}) {
    for (const char* button : {"ReplayButton", "BackToMenuButton"}) {
      SCOPED_TRACE(std::string(button) + (fade ? " through the fade" : " at once"));
      if (engine::GameObject* play = engine::GameObject::Find("PlayButton")) {
        play->GetComponent<engine::Button>()->Click();
        Run(1.0);
      }
      ASSERT_TRUE(spawner->CanStart());
      TSKSettings::Instance().FadeTransition = fade;
      spawner->StartGame();
      spawner->coloredVertexCount = 90;
      spawner->totalVertexCount = 100;
      spawner->starsCollected = 4;
      spawner->totalStars = 4;
      spawner->GameComplete(true);
      Run(1.0 + 0.9);  // the dialogue's delay, then mid-count
      engine::GameObject* dialogue = engine::GameObject::Find("GameWinDialogue");
      ASSERT_NE(dialogue, nullptr);
      auto* tally = dialogue->GetComponent<scenes::LevelEndTally>();
      ASSERT_LT(tally->shownStars(), 4) << "still popping";
      ASSERT_LT(tally->shownCoins(), save.Coins) << "still counting";
      engine::GameObject* leave = engine::GameObject::Find(button);
      ASSERT_TRUE(leave && leave->GetComponent<engine::Button>()->Click());
      EXPECT_EQ(tally->shownCoins(), save.Coins);
      EXPECT_EQ(tally->total->text, std::to_string(save.Coins));
      EXPECT_EQ(tally->shownStars(), 4);
      EXPECT_EQ(tally->starCount->text, "4 / 4");
      EXPECT_EQ(engine::GameObject::Find("FlyingCoin"), nullptr) << "no coin left in flight";
      // Nor does the count start over while the card is still up (fading out, or as the panels
      // switch).
      for (int i = 0; i < 90; ++i) {
        world->Step(kFrame);
        if (!engine::GameObject::Find("GameWinDialogue")) continue;
        EXPECT_EQ(tally->total->text, std::to_string(save.Coins)) << "frame " << i;
        EXPECT_EQ(tally->shownStars(), 4) << "frame " << i;
      }
    }
  }
}
