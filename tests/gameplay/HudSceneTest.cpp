// The HUD in the real scene: labels, pop-up timings and the level-end statistics.
#include <set>

#include "SceneFixture.h"
#include "gameplay/GameplayDebugView.h"
#include "kit/SaveData.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Time.h"

using namespace gptest;
using PelkoInteractive::Tessaly::SaveData;

// UpdateLevelProgress takes only the bar's fill; the level number in the label comes from the
// SaveData record, so one call is expected to refresh both.
TEST_F(GameplayScene, TheLevelLabelFollowsTheProgressRecord) {
  EXPECT_EQ(hud->levelTxt->text, "level 1") << "a fresh record starts at level 1";
  SaveData::Instance = std::make_unique<SaveData>();
  SaveData::Instance->Level = 12;
  hud->UpdateLevelProgress(0.5f);
  EXPECT_EQ(hud->levelTxt->text, "level 12");
  EXPECT_FLOAT_EQ(hud->progressBar->fillAmount, 0.5f);
  // Instance is static, so the record would outlive this test with level 12 in it unless it is
  // dropped here.
  SaveData::Instance.reset();
}

namespace {
// One row of the timing table. The functions take the UIManager as an argument, so the lambdas in
// the table capture nothing and convert to plain function pointers.
struct PopupCase {
  const char* name;
  void (*show)(gameplay::UIManager&);
  engine::Transform* (*target)(gameplay::UIManager&);
  // Real seconds from the latest show call until the scale is back at 0, checked to within 0.04.
  double seconds;
};
engine::Transform* Waste(gameplay::UIManager& h) { return &h.dontMissCreamTxt->transform(); }
// Serves two rows, because the streak message and the missed spot warning share one text widget.
engine::Transform* Spot(gameplay::UIManager& h) { return &h.spotTxt->transform(); }
engine::Transform* Good(gameplay::UIManager& h) { return h.goodEmoji.get(); }
engine::Transform* Sad(gameplay::UIManager& h) { return h.sadEmoji.get(); }
}  // namespace

TEST_F(GameplayScene, PopUpsRunTheirLengthsOnRealTimeAndARepeatRestartsFromZero) {
  const PopupCase cases[] = {
      {"waste warning", [](gameplay::UIManager& h) { h.WasteWarning(); }, Waste, 2.85},
      {"missed spot", [](gameplay::UIManager& h) { h.SpotWarning(); }, Spot, 2.85},
      {"streak", [](gameplay::UIManager& h) { h.Combo(); }, Spot, 2.85},
      {"happy face", [](gameplay::UIManager& h) { h.PerfectAction(); }, Good, 0.9},
      {"sad face", [](gameplay::UIManager& h) { h.MissedAction(); }, Sad, 1.3},
  };
  // On scaled time a 2.85 s pop-up would need 285 real seconds here, far beyond the limit of 4
  // given to RunUntil below.
  engine::Time::SetTimeScale(0.01f);  // pop-ups ignore the pause time scale
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Transform* t = c.target(*hud);
    c.show(*hud);
    EXPECT_EQ(t->localScale().x, 0.0f) << "starts from nothing";
    Seconds(0.4);
    EXPECT_GT(t->localScale().x, 0.0f);
    c.show(*hud);  // a repeat while it shows
    EXPECT_EQ(t->localScale().x, 0.0f) << "a repeat restarts from scale 0";
    // Timed from the repeat, not from the first show. If the repeat merely let the first run go
    // on, the waste warning would end about 0.4 s early, at 2.45 instead of 2.85, and miss the
    // tolerance.
    const double start = world.unscaledTime();
    // The scale is already 0 at this point, so the wait relies on RunUntil stepping the world
    // before it first tests the condition.
    ASSERT_TRUE(RunUntil([&] { return t->localScale().x == 0.0f; }, 4));
    EXPECT_NEAR(world.unscaledTime() - start, c.seconds, 0.04);
  }
  EXPECT_EQ(hud->spotTxt->text, "You missed a spot!") << "the streak text is put back";
}

TEST_F(GameplayScene, TheStreakMessageReplacesTheMissedSpotTextForOneRun) {
  hud->Combo();
  EXPECT_EQ(hud->spotTxt->text, "You are on a streak!");
  Seconds(1);
  // One second in, the streak's 2.85 s run is still going, so this call meets a widget in use.
  hud->SpotWarning();  // a missed spot while the streak message runs keeps the streak text
  EXPECT_EQ(hud->spotTxt->text, "You are on a streak!");
  ASSERT_TRUE(RunUntil([&] { return hud->spotTxt->text == "You missed a spot!"; }, 4));
}

TEST_F(GameplayScene, AStreakBrokenByAWallHitTakesItsMessageDownAtOnce) {
  Press();
  for (int i = 0; i < 3; ++i) spawner->ComboCount(false);
  // Long enough for the message to grow past half size, yet far short of its 2.85 s, so the zero
  // after the single step below comes from the hit and not from the message running out.
  Seconds(0.4);
  ASSERT_EQ(hud->spotTxt->text, "You are on a streak!");
  ASSERT_GT(hud->spotTxt->transform().localScale().x, 0.5f);
  washer->CollisionBehavior();
  Step();
  EXPECT_EQ(hud->spotTxt->transform().localScale().x, 0.0f) << "no streak beside the Bump!";
  EXPECT_EQ(hud->spotTxt->text, "You missed a spot!") << "the next missed spot reads as one";
}

TEST_F(GameplayScene, TheStarCounterCountsInWholeStarsAndTheGaugesFillToTheCleanliness) {
  // The set keeps each distinct text once: a fractional count would add an entry and a skipped
  // star would leave one out.
  std::set<std::string> shown;
  hud->ShowGameCompleteMenu(0.75f, 3, 4);
  engine::Time::SetTimeScale(0.01f);  // the kit pauses the game behind its dialogue
  // The 200 steps have to outlast the slower gauge, which the last fill check expects to be
  // finished.
  for (int i = 0; i < 200; ++i) {
    Step();
    shown.insert(hud->cleanlinessTxt->text);
  }
  EXPECT_EQ(shown, (std::set<std::string>{"0 / 4", "1 / 4", "2 / 4", "3 / 4"}));
  EXPECT_EQ(hud->cleanlinessTxt->text, "3 / 4");
  EXPECT_FLOAT_EQ(hud->stars->fillAmount, 0.75f);
  EXPECT_FLOAT_EQ(hud->plate->fillAmount, 0.75f) << "the slower gauge is done after 3 s";
  hud->ResetUI();
  EXPECT_EQ(hud->stars->fillAmount, 0.0f);
  EXPECT_EQ(hud->cleanlinessPerc, 0.0f);
  EXPECT_TRUE(hud->tapToContinue->activeSelf());
}

TEST_F(GameplayScene, ALostLevelAnimatesTheGaugesToZeroAndShowsTheStarsThatPassed) {
  // Starts the gauge away from 0, so that an animation that never wrote its target would be
  // noticed.
  hud->stars->fillAmount = 0.4f;
  hud->ShowGameCompleteMenu(0, 0, 3);
  Seconds(3.2);
  EXPECT_EQ(hud->stars->fillAmount, 0.0f);
  EXPECT_EQ(hud->plate->fillAmount, 0.0f);
  EXPECT_EQ(hud->cleanlinessTxt->text, "0 / 3");
}

TEST_F(GameplayScene, TheTapPromptHidesOnTheFirstTouch) {
  EXPECT_TRUE(hud->tapToContinue->activeSelf());
  Press();
  EXPECT_FALSE(hud->tapToContinue->activeSelf());
}

TEST_F(GameplayScene, TheDebugReadoutShowsPoolUseAndThePaintedShare) {
  gameplay::GameplayDebugView* view = nullptr;
  world.Build([&] { view = &engine::GameObject::Create("Debug").AddComponent<gameplay::GameplayDebugView>(); });
  const std::string text = view->Describe();
  EXPECT_NE(text.find("Platform 6/10"), std::string::npos) << text;
  EXPECT_NE(text.find("Star 0/5"), std::string::npos) << text;
  // The counts are set by hand and no step follows, so Describe has to read them when it is
  // called: 3 of 4 gives 75 %.
  spawner->coloredVertexCount = 3;
  spawner->totalVertexCount = 4;
  EXPECT_NE(view->Describe().find("painted 3/4 (75 %)"), std::string::npos) << view->Describe();
}

TEST_F(GameplayScene, TheLevelsEndClearsThePopUpsSoNoStreakMessageCrossesTheResult) {
  hud->Combo();
  hud->MissedAction();
  hud->WasteWarning();
  Seconds(0.4);
  ASSERT_GT(hud->spotTxt->transform().localScale().x, 0.5f);
  hud->ShowGameCompleteMenu(0, 0, 0);  // a fall ends the level the same way
  Seconds(3);
  for (engine::Transform* t : {&hud->spotTxt->transform(), &hud->dontMissCreamTxt->transform(), hud->sadEmoji.get()})
    EXPECT_EQ(t->localScale().x, 0.0f) << t->gameObject().name;
  // Combo swapped this text, so clearing the pop-ups has to restore the wording as well as the
  // scale.
  EXPECT_EQ(hud->spotTxt->text, gameplay::UIManager::kSpotText) << "the next missed spot reads as one";
}

TEST_F(GameplayScene, AStarOrAWallHitPopsUpOverTheWasher) {
  washer->PlayStarEffect();
  Seconds(0.15);
  EXPECT_EQ(hud->washerTxt->text, "+1 \u2605");
  EXPECT_GT(hud->washerTxt->transform().localScale().x, 0.9f);
  // Projects the washer into screen space, where the label's rectangle is also measured. Screen y
  // grows upwards, so a larger y means higher up.
  const engine::Vector3 over = engine::Camera::main()->WorldToScreenPoint(washer->transform().position());
  const engine::Rect at = hud->washerTxt->rectTransform()->screenRect();
  EXPECT_NEAR(at.center().x, over.x, 2.0f) << "above the washer, where the player looks";
  EXPECT_GT(at.center().y, over.y);
  Seconds(1);
  EXPECT_EQ(hud->washerTxt->transform().localScale().x, 0.0f) << "and gone again";
}
