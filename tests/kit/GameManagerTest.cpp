// The game manager: what its first use creates, the one-shot initialisation handshake, and the
// forwarding to the gameplay controller.
#include <gtest/gtest.h>

#include "GameFlowSupport.h"
#include "kit/FadeSystem.h"
#include "kit/GameManager.h"
#include "kit/SaveData.h"
#include "kit/TSK_GamePlay.h"
#include "monetisation/Vantle.h"
#include "platform/engine/Debug.h"
#include "platform/engine/UI.h"

using namespace PelkoInteractive::Tessaly;
using PelkoInteractive::Vantle::Vantle;

namespace {

int CountNamed(const engine::World& world, const std::string& name) {
  int n = 0;
  // Objects already marked for destruction can still be in the world's list until a frame has run,
  // so they are left out of the count.
  for (const auto& o : world.objects())
    if (!o->IsPendingDestroy() && o->name == name) ++n;
  return n;
}

// A kit screen that follows the handshake.
class Screen : public engine::Component {
 public:
  int runs = 0;
  void Subscribe() { GameManager::Instance().OnGameInitialized.Add(this, &Screen::Init); }
  // Unsubscribes as its first step, while the event is still being raised, so the event has to
  // cope with a handler that removes itself. This is what makes the handler one-shot: a later
  // raise finds it gone unless Subscribe is called again.
  void Init() {
    GameManager::Instance().OnGameInitialized.Remove(this, &Screen::Init);
    ++runs;
    // Records whether the save data already existed when the event arrived, which shows that
    // loading comes before the raise.
    sawRecord = SaveData::Instance != nullptr;
  }
  bool sawRecord = false;
};

}  // namespace

// Adds nothing to FlowTest but the suite name; the base constructor resets the manager, so a
// test's first Instance() call is a real first use.
class GameManagerTest : public flowtest::FlowTest {};

TEST_F(GameManagerTest, FirstUseCreatesOneFadeObjectAndTheMediationObjectOnlyWhenMissing) {
  for (const bool mediationInScene : {false, true}) {
    SCOPED_TRACE(mediationInScene ? "mediation controller in the scene" : "no mediation controller");
    GameManager::ResetInstance();
    // The old world is destroyed before the new one is built. Assigning the new one directly would
    // construct it while the old one was still alive.
    world.reset();
    world = std::make_unique<engine::World>();
    // The scene's controller gets a different object name on purpose: finding no object called
    // "Vantle" below then proves that the manager did not create a second one.
    if (mediationInScene) engine::GameObject::Create("SceneMediation").AddComponent<Vantle>();

    GameManager& first = GameManager::Instance();
    GameManager& again = GameManager::Instance();
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(CountNamed(*world, "FadeSystem"), 1);
    EXPECT_EQ(CountNamed(*world, "Vantle"), mediationInScene ? 0 : 1);
    ASSERT_NE(FadeSystem::Instance(), nullptr);
    ASSERT_NE(Vantle::Instance(), nullptr);
    EXPECT_TRUE(world->IsPersistent(FadeSystem::Instance()->gameObject()));
    EXPECT_TRUE(world->IsPersistent(Vantle::Instance()->gameObject()));
    EXPECT_EQ(first.CurrentLevel, 1);
    EXPECT_TRUE(first.FirstLaunch);
    EXPECT_FALSE(first.showAd);
    EXPECT_EQ(first.NextSceneToLoad, Scenes::SplashScreen);
  }
}

TEST_F(GameManagerTest, ASecondMediationControllerRemovesItsOwnObject) {
  GameManager::Instance();
  Vantle* registered = Vantle::Instance();
  engine::GameObject& extra = engine::GameObject::Create("Vantle (copy)");
  extra.AddComponent<Vantle>();
  // A Ref turns false once its object is destroyed, so it can be tested after the frame, where the
  // plain reference would dangle.
  engine::Ref<engine::GameObject> ref(extra);
  world->Step(kFrame);
  EXPECT_FALSE(ref) << "the copy's object is gone";
  EXPECT_EQ(Vantle::Instance(), registered);
}

TEST_F(GameManagerTest, InitializeGameLoadsTheRecordOnceButRaisesTheEventEveryTime) {
  flowtest::TraceLog trace;
  GameManager& gm = GameManager::Instance();
  int raised = 0;
  int token = 0;
  // The token's address serves as the subscriber's identity; its value plays no part.
  gm.OnGameInitialized.Add(&token, [&] { ++raised; });
  gm.InitializeGame();
  // The address alone is weak evidence, since a reloaded record could land in the same memory. The
  // changed Coins value settles it.
  SaveData* loaded = SaveData::Instance.get();
  ASSERT_NE(loaded, nullptr);
  loaded->Coins = 7;  // a second load would replace the record
  gm.InitializeGame();
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(SaveData::Instance.get(), loaded);
  EXPECT_EQ(SaveData::Instance->Coins, 7);
  EXPECT_EQ(trace.Of("save").size(), 1u) << "only the first call writes the new file";
}

// Both screens subscribe before a single InitializeGame call, which must reach them both and leave
// the event empty. The second call then runs nothing, and subscribing again re-arms one screen
// alone.
TEST_F(GameManagerTest, TheHandshakeRunsEachInitialiserOnceWhicheverScreenCallsFirst) {
  engine::GameObject& o = engine::GameObject::Create("Screens");
  Screen& early = o.AddComponent<Screen>();
  Screen& late = o.AddComponent<Screen>();
  GameManager& gm = GameManager::Instance();

  early.Subscribe();  // subscribed, but another screen's call comes first
  late.Subscribe();
  gm.InitializeGame();
  EXPECT_EQ(early.runs, 1);
  EXPECT_EQ(late.runs, 1);
  EXPECT_TRUE(early.sawRecord);

  gm.InitializeGame();  // nobody is subscribed any more
  EXPECT_EQ(early.runs, 1);
  EXPECT_EQ(late.runs, 1);
  EXPECT_EQ(gm.OnGameInitialized.Count(), 0);

  late.Subscribe();  // a screen that comes back (enabled again) runs again
  gm.InitializeGame();
  EXPECT_EQ(late.runs, 2);
  EXPECT_EQ(early.runs, 1);
}

TEST_F(GameManagerTest, StartCounterCompleteWithoutSubscribersDoesNothing) {
  GameManager& gm = GameManager::Instance();
  // Raised with an empty subscriber list. The later count of 1, not 2, shows that this call was
  // not kept for those who subscribe afterwards.
  gm.StartCounterComplete();
  int raised = 0;
  int token = 0;
  gm.OnStartCounterCompleted.Add(&token, [&] { ++raised; });
  gm.StartCounterComplete();
  EXPECT_EQ(raised, 1);
}

TEST_F(GameManagerTest, UpdateScoreAddsUpAndShowsTheScore) {
  engine::GameObject& panel = engine::GameObject::Create("GamePlay");
  engine::GameObject& label = engine::GameObject::Create("ScoreText", &panel.transform());
  auto& text = label.AddComponent<engine::Text>();
  auto& gc = panel.AddComponent<TSK_GamePlay>();  // enabling finds itself as GC
  // Set after the controller was enabled, so enabling has to work without a score label.
  gc.ScoreText = &text;
  GameManager& gm = GameManager::Instance();
  ASSERT_EQ(gm.GC.get(), &gc);
  EXPECT_EQ(gm.Score, 0);
  gm.UpdateScore(5);
  gm.UpdateScore(5);
  EXPECT_EQ(gm.Score, 10);
  EXPECT_EQ(text.text, "10");
}

TEST_F(GameManagerTest, ForwardingWithoutAGameplayControllerWarnsInsteadOfCrashing) {
  engine::LogCapture log;
  GameManager& gm = GameManager::Instance();
  gm.GameWin(0.5f);
  gm.GameLoose();
  gm.UpdateRewards(3);
  gm.UpdateScore(2);
  // The score is kept even without a controller: UpdateScore(2) warns and still adds its points.
  EXPECT_EQ(gm.Score, 2);
  // One warning for each of the four calls. The capture also covers the manager's creation above,
  // which must therefore log no warning of its own.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
  EXPECT_TRUE(log.Contains("GameManager.GameWin"));
}
