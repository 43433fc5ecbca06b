// The Washers panel and the shop inside the real "GamePlay" scene: a bought and chosen washer is
// the model in play, and a bought soap colours the bubbles, again on the next start.
#include <gtest/gtest.h>

#include <tuple>

#include "GameFlowSupport.h"
#include "kit/GameManager.h"
#include "kit/SaveData.h"
#include "kit/TSK_InterfaceController.h"
#include "kit/TSK_StoreManager.h"
#include "platform/engine/Material.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/UI.h"
#include "scenes/Scenes.h"
#include "scenes/WasherModels.h"

using namespace PelkoInteractive::Tessaly;

namespace {

// Each test starts on a running game, because the constructor already calls Start(). A test may
// call Start() again to play the next launch: the world and the singletons are replaced, and only
// what the game wrote to the data folder carries over. Click drives the game through its own
// buttons and lets time pass, while ModelInPlay and Bubbles read the result from the scene's
// objects.
class WashersAndShopScene : public flowtest::FlowTest {
 protected:
  // A member is built before the constructor's body runs, so the log exists by the time Start()
  // loads the scene.
  flowtest::TraceLog trace;

  WashersAndShopScene() { Start(); }
  // A start of the game: a fresh world with the "GamePlay" scene, the same data folder.
  void Start() {
    // The old world goes first, then the singletons, and only then is a new world built. State
    // left in memory here would let a restart test pass without the save being read.
    world.reset();
    GameManager::ResetInstance();
    SaveData::Instance.reset();
    sdk::SetNative(nullptr);
    engine::PlayerPrefs::Reload();
    world = std::make_unique<engine::World>();
    scenes::RegisterAll();
    world->scenes().LoadSceneNow(*world, "GamePlay");
    world->Step(kFrame);
    Run(2.1);
  }
  // A failed ASSERT leaves only this helper, so the test itself goes on after a click that did not
  // work.
  void Click(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    ASSERT_NE(o, nullptr) << name;
    auto* b = o->GetComponent<engine::Button>();
    ASSERT_TRUE(b && b->Click()) << name << " is not an active button";
    Run(1.0);  // through a fade
  }
  // The washer's active model (the one drawn in play).
  std::string ModelInPlay() {
    engine::GameObject* washer = engine::GameObject::Find("Washer");
    std::string shown;
    // Joins the names of all active models, so comparing with one name also proves that no other
    // is shown: two at once would give "ClassicBubbler", none an empty string.
    for (const std::string& name : scenes::WasherModelNames())
      if (engine::Transform* t = washer->transform().Find(name); t && t->gameObject().activeSelf()) shown += name;
    return shown;
  }
  // Looked up afresh on each call, since Start() destroys the world that owns the particle system.
  // Don't hold the reference across a restart.
  engine::ParticleSystem& Bubbles() {
    return *engine::GameObject::Find("Washer")
                ->transform()
                .Find("Bubbles")
                ->gameObject()
                .GetComponent<engine::ParticleSystem>();
  }
};

}  // namespace

TEST_F(WashersAndShopScene, ABoughtAndChosenWasherIsTheModelInPlay) {
  EXPECT_EQ(ModelInPlay(), "Classic");
  // Ten coins over the price, so the check for 10 tells a deduction from a balance merely set to
  // zero.
  SaveData::Instance->Coins = 710;  // the Bubbler costs 700
  Click("PlayerSelectionButton");
  Click("NextPlayer");
  Click("PurchaseButton_Virtual");
  ASSERT_TRUE(Native().Answer("Ok"));
  EXPECT_EQ(SaveData::Instance->Coins, 10);
  Click("ChoosePlayer");
  EXPECT_EQ(ModelInPlay(), "Bubbler") << "the menu's washer follows the choice";
  Click("BackButton");
  Click("PlayButton");
  // Stops the test here if no level began, before GC is dereferenced below.
  ASSERT_TRUE(GameManager::Instance().GC);
  EXPECT_EQ(GameManager::Instance().GC->currentPlayerObj->name, "Bubbler");
  EXPECT_EQ(ModelInPlay(), "Bubbler");
  ASSERT_FALSE(trace.Of("player").empty());
  EXPECT_EQ(trace.Of("player").back()["event"], "active");
  EXPECT_EQ(trace.Of("player").back()["name"], "Bubbler");
}

TEST_F(WashersAndShopScene, ABoughtSoapColoursTheBubblesNowAndAfterTheNextStart) {
  // Colours are kept as copies, so they can still be compared after Start() has replaced the
  // scene.
  const engine::Color plain = Bubbles().startColor;
  SaveData::Instance->Coins = 805;  // the pink soap costs 800
  Click("StoreButton");
  ASSERT_TRUE(TSK_StoreManager::Instance()->StorePanel->activeSelf());
  Click("StoreItem_soap.pink");
  ASSERT_TRUE(Native().Answer("Purchase"));
  ASSERT_TRUE(Native().Answer("Ok"));
  EXPECT_EQ(SaveData::Instance->Coins, 5);
  const engine::Color pink = Bubbles().startColor;
  EXPECT_NE(pink, plain);

  Start();
  EXPECT_EQ(Bubbles().startColor, pink) << "owned and in use across starts";
  EXPECT_EQ(SaveData::Instance->Coins, 5);
  // Owned: the button puts it on again without selling it a second time.
  Click("StoreButton");
  Click("StoreItem_soap.pink");
  // With 5 coins an 800-coin sale could not go through anyway, so the unchanged balance alone
  // would prove little. The absence of a dialog shows that no purchase was begun.
  EXPECT_TRUE(Native().dialogs().empty());
  EXPECT_EQ(SaveData::Instance->Coins, 5);
}

TEST_F(WashersAndShopScene, TheChosenWasherIsWornAgainAtTheNextStartWhileItIsStillThePlayers) {
  // Exactly the price: a balance equal to the cost must be enough.
  SaveData::Instance->Coins = 700;
  Click("PlayerSelectionButton");
  Click("NextPlayer");
  Click("PurchaseButton_Virtual");
  ASSERT_TRUE(Native().Answer("Ok"));
  Click("ChoosePlayer");
  Click("BackButton");
  ASSERT_EQ(ModelInPlay(), "Bubbler");

  Start();
  EXPECT_EQ(ModelInPlay(), "Bubbler") << "remembered across starts";
  // Indices count from zero, so one NextPlayer step from the first washer gives 1.
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 1);
  Click("PlayButton");
  ASSERT_TRUE(GameManager::Instance().GC);
  EXPECT_EQ(GameManager::Instance().GC->currentPlayerObj->name, "Bubbler") << "and played with";

  // A reset progress takes the bought washer away: the next start wears the first one.
  Start();
  Click("InfoButton");
  Click("ResetButton");
  ASSERT_TRUE(Native().Answer("Reset"));
  // The reset is judged after a restart, so it must have reached the saved data and not just the
  // running game.
  Start();
  EXPECT_EQ(ModelInPlay(), "Classic");
}

TEST_F(WashersAndShopScene, TheShopShowsBeforeAnyTapWhatIsInUseOwnedAffordableOrOutOfReach) {
  // Returns copies of the price text, the note text and the price colour, in that order, so an
  // earlier reading stays unchanged when the shelf is updated.
  auto shelf = [](const char* item) {
    engine::Transform& b = engine::GameObject::Find(item)->transform();
    const auto* price = b.Find("Price")->gameObject().GetComponent<engine::Text>();
    const auto* note = b.Find("Note")->gameObject().GetComponent<engine::Text>();
    return std::make_tuple(price->text, note->text, price->color);
  };
  // Lies between the two prices: the lemon soap at 100 is within reach, the mint at 180 is 180 -
  // 150 = 30 short.
  SaveData::Instance->Coins = 150;
  Click("StoreButton");
  const auto [lemonPrice, lemonNote, affordable] = shelf("StoreItem_soap.lemon");
  EXPECT_EQ(lemonPrice, "100");
  EXPECT_EQ(lemonNote, "Buy");
  const auto [mintPrice, mintNote, locked] = shelf("StoreItem_soap.mint");
  EXPECT_EQ(mintPrice, "180") << "the price still shows";
  EXPECT_EQ(mintNote, "\u2298 30 more") << "with what is missing";
  EXPECT_NE(locked, affordable) << "greyed";

  Click("StoreItem_soap.lemon");
  ASSERT_TRUE(Native().Answer("Purchase"));
  ASSERT_TRUE(Native().Answer("Ok"));
  // Click's own second ran before the dialogs were answered, so the shelf needs a few more frames
  // to show the outcome.
  Run(0.1);
  EXPECT_EQ(std::get<0>(shelf("StoreItem_soap.lemon")), "In use") << "bought and put on";
  // 150 - 100 leaves 50, and 180 - 50 = 130. The mint button was not touched, so a purchase must
  // refresh the other items too.
  EXPECT_EQ(std::get<1>(shelf("StoreItem_soap.mint")), "\u2298 130 more") << "the balance went down";

  // Enough for the mint soap now. Buying it must take the lemon off without losing it, as only one
  // soap is in use at a time.
  SaveData::Instance->Coins = 280;
  Click("StoreItem_soap.mint");
  ASSERT_TRUE(Native().Answer("Purchase"));
  ASSERT_TRUE(Native().Answer("Ok"));
  Run(0.1);
  EXPECT_EQ(std::get<0>(shelf("StoreItem_soap.lemon")), "Use") << "owned, no longer worn";
  EXPECT_EQ(std::get<0>(shelf("StoreItem_soap.mint")), "In use");
}
