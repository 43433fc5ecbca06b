// Player selection: unlock records, lock rules, coin purchases with their alerts, the choose
// control and paging, the ad schedule, and characters the scene priced wrongly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFlowSupport.h"
#include "common/TSKSettings.h"
#include "kit/GameManager.h"
#include "kit/SaveData.h"
#include "kit/TSK_PlayerSelection.h"
#include "platform/engine/Debug.h"
#include "platform/engine/UI.h"

using namespace PelkoInteractive::Tessaly;
using Attr = TSK_PlayerSelection::PlayerAttributes;

namespace {

// Free, level 5, 50 coins, 150 coins.
std::vector<Attr> FourCharacters() {
  // The position in this list is the index the tests use: 1 is the level-based character, 2 the
  // one bought for 50 coins, 3 the last page. The final two numbers are the coin price and the
  // level that unlocks; the empty braces leave out the model, which Build fills in.
  return {{"Classic", {}, "", ItemPurchaseTypes::None, 0, 0},
          {"Brushmaster", {}, "Reach level 5.", ItemPurchaseTypes::LevelBased, 0, 5},
          {"Bubbler", {}, "50 coins.", ItemPurchaseTypes::VirtualItem, 50, 0},
          {"Turbo", {}, "150 coins.", ItemPurchaseTypes::VirtualItem, 150, 0}};
}

// Builds a selection panel by hand instead of loading a scene, so a test can vary the characters
// and the saved progress. The order is Build, then changes through Save(), then Open, because
// opening the panel is what fits the unlock records to the character list and writes them.
class PlayerSelectionTest : public flowtest::FlowTest {
 protected:
  // Both pointers refer to objects of the current world. A test that replaces the world has to
  // call Build again before using them.
  TSK_PlayerSelection* sel = nullptr;
  engine::GameObject* panel = nullptr;
  flowtest::TraceLog trace;

  // The panel with its widgets, built hidden; Open() shows it. The progress record is loaded
  // first, so a test may set it up before the first opening.
  void Build(std::vector<Attr> players = FourCharacters()) {
    GameManager::Instance().InitializeGame();
    world->Build([&] {
      panel = &engine::GameObject::Create("PlayerSelection");
      // Switched off before the component is added, so its opening code does not run while the
      // widget pointers below are still unset.
      panel->SetActive(false);
      sel = &panel->AddComponent<TSK_PlayerSelection>();
      sel->EnablePlayerInfo = true;
      auto child = [&](const char* name) -> engine::GameObject& {
        return engine::GameObject::Create(name, &panel->transform());
      };
      // Gives each character a model object of its own, such as "ModelClassic". This has to come
      // before the list is moved into the component.
      for (Attr& p : players) p.PlayerObject = &child(("Model" + p.PlayerName).c_str());
      sel->Players = std::move(players);
      sel->PlayerName = &child("PlayerName").AddComponent<engine::Text>();
      sel->PlayerInfoObject = &child("PlayerInfo");
      sel->PlayerInfoText = &child("PlayerInfoText").AddComponent<engine::Text>();
      sel->CoinsAmount = &child("CoinsAmount").AddComponent<engine::Text>();
      sel->PurchaseButton_Virtual = &child("PurchaseButton_Virtual").AddComponent<engine::Button>();
      sel->PurchaseAmount_Virtual = &child("PurchaseAmount_Virtual").AddComponent<engine::Text>();
      sel->NextPlayer = &child("NextPlayer").AddComponent<engine::Button>();
      sel->PreviousPlayer = &child("PreviousPlayer").AddComponent<engine::Button>();
      sel->ChoosePlayer = &child("ChoosePlayer");
    });
  }
  void Open() {
    panel->SetActive(true);
    world->Step(kFrame);
  }
  void Close() {
    panel->SetActive(false);
    world->Step(kFrame);
  }
  // Pages forwards only, so an index below the shown one does nothing. The index must exist:
  // SelectNext stops at the last character, and a larger index would loop forever.
  void ShowCharacter(int index) {
    while (sel->currentPlayer < index) sel->SelectNext();
  }
  bool PurchaseShown() const { return sel->PurchaseButton_Virtual->gameObject().activeSelf(); }
  bool ChooseShown() const { return sel->ChoosePlayer->activeSelf(); }
  SaveData& Save() { return *SaveData::Instance; }
  std::vector<bool> Flags() {
    std::vector<bool> out;
    for (const PlayerData& p : Save().PlayersData) out.push_back(p.isUnlocked);
    return out;
  }
  // Reads the file and not the record in memory, so a change that was not saved shows up.
  nlohmann::json SavedPlayers() {
    return nlohmann::json::parse(kittest::ReadFile(persistent / "SavedGame.json"))["PlayersData"];
  }
};

}  // namespace

TEST_F(PlayerSelectionTest, UnlockRecordsAreMadeForTheCharacterListAndSavedAtOnce) {
  struct Case {
    std::vector<bool> stored;
    std::vector<bool> expected;
  };
  // Stored flags are kept and only missing ones are added, with the first character unlocked and
  // the others locked: three stored flags gain a fourth that is false, while six stay six.
  const Case cases[] = {
      {{}, {true, false, false, false}},                                               // first opening
      {{true, false, true}, {true, false, true, false}},                               // a build added one
      {{true, true, true, true, false, true}, {true, true, true, true, false, true}},  // longer: kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.size());
    world.reset();
    world = std::make_unique<engine::World>();
    GameManager::ResetInstance();
    Build();
    // The save folder outlives the world, so Build may load the flags that the case before saved.
    // They are cleared before this case's own are put in.
    Save().PlayersData.clear();
    for (bool b : c.stored) Save().PlayersData.emplace_back(b);
    Open();
    EXPECT_EQ(Flags(), c.expected);
    EXPECT_EQ(TSKSettings::Instance().TotalPlayers, 4);
    ASSERT_EQ(SavedPlayers().size(), c.expected.size()) << "saved on opening";
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(SavedPlayers()[i]["isUnlocked"], c.expected[i]);
  }
  // A list longer than the characters does not confuse paging or purchases.
  ShowCharacter(3);
  EXPECT_FALSE(sel->NextPlayer->interactable);
}

TEST_F(PlayerSelectionTest, LockStateFollowsTheLevelOrTheBoughtFlagWithThePurchaseButtonOnlyForCoins) {
  struct Case {
    int character;
    int level;
    bool unlocked;
    bool purchase;
    const char* info;
  };
  const Case cases[] = {
      {0, 1, true, false, ""},
      {1, 4, false, false, "Reach level 5."},  // level-based: locked below its level, never sold
      {1, 5, true, false, ""},
      {2, 1, false, true, "50 coins."},
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.character) + " at level " + std::to_string(c.level));
    Save().Level = c.level;
    // Reopening makes the panel work out its locks again with the new level.
    Close();
    Open();
    // The panel reopens on the character last shown, and ShowCharacter cannot page back, so each
    // case starts from 0.
    sel->currentPlayer = 0;
    ShowCharacter(c.character);
    EXPECT_EQ(sel->IsUnlocked(c.character), c.unlocked);
    EXPECT_EQ(PurchaseShown(), c.purchase);
    EXPECT_EQ(sel->PlayerInfoObject->activeSelf(), !c.unlocked) << "the info explains a lock";
    if (!c.unlocked) {
      EXPECT_EQ(sel->PlayerInfoText->text, c.info);
    }
    EXPECT_EQ(sel->PlayerName->text, sel->Players[c.character].PlayerName);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sel->Players[i].PlayerObject->activeSelf(), i == c.character);
    if (c.purchase) {
      EXPECT_EQ(sel->PurchaseAmount_Virtual->text, "50");
    }
  }
}

TEST_F(PlayerSelectionTest, BuyingWithCoinsTakesThePriceOrSaysHowManyCoinsItNeeds) {
  struct Case {
    int coins;
    int coinsAfter;
    bool unlocked;
    const char* title;
    const char* message;
  };
  // One coin short is refused and costs nothing, exactly 50 is enough and leaves 0, and 80 leaves
  // 30. The leading space is part of the expected message.
  const Case cases[] = {
      {49, 49, false, "Purchase Failed", " You need 50 coins to buy this item."},
      {50, 0, true, "Player Unlocked", " You have unlocked Bubbler."},
      {80, 30, true, "Player Unlocked", " You have unlocked Bubbler."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    world.reset();
    world = std::make_unique<engine::World>();
    GameManager::ResetInstance();
    sdk::SetNative(nullptr);
    Build();
    // Without this the last case would load Bubbler as already bought, saved by the case before,
    // and there would be no purchase button to click.
    Save().PlayersData.clear();
    Save().Coins = c.coins;
    Open();
    ShowCharacter(2);
    ASSERT_TRUE(sel->PurchaseButton_Virtual->Click());
    EXPECT_EQ(Save().Coins, c.coinsAfter);
    EXPECT_EQ(Save().PlayersData[2].isUnlocked, c.unlocked);
    EXPECT_EQ(SavedPlayers()[2]["isUnlocked"], c.unlocked) << "saved in every case";
    EXPECT_EQ(sel->CoinsAmount->text, std::to_string(c.coinsAfter));
    ASSERT_EQ(Native().dialogs().size(), 1u);
    EXPECT_EQ(Native().dialogs()[0].title, c.title);
    EXPECT_EQ(Native().dialogs()[0].message, c.message);
    EXPECT_EQ(Native().dialogs()[0].buttons, std::vector<std::string>{"Ok"});
    EXPECT_EQ(PurchaseShown(), !c.unlocked);
    EXPECT_EQ(ChooseShown(), c.unlocked) << "a bought character can be chosen at once";
    // A second purchase of the same character takes nothing more.
    sel->PurchasePlayer(ItemPurchaseTypes::VirtualItem);
    EXPECT_EQ(Save().Coins, c.unlocked ? c.coinsAfter : c.coins);
  }
}

TEST_F(PlayerSelectionTest, TheChooseControlAndPagingFollowTheShownCharacter) {
  Build();
  // Set before opening so that character 1 counts as unlocked, while the two sold for coins stay
  // locked.
  Save().Level = 5;
  Open();
  EXPECT_FALSE(ChooseShown()) << "character 0 is already in use";
  EXPECT_FALSE(sel->PreviousPlayer->interactable);
  EXPECT_TRUE(sel->NextPlayer->interactable);

  sel->SelectNext();  // the level-5 character, unlocked at level 5
  EXPECT_TRUE(ChooseShown());
  sel->SelectPlayer();
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 1);
  EXPECT_FALSE(ChooseShown());
  ASSERT_FALSE(trace.Of("player").empty());
  EXPECT_EQ(trace.Of("player").back()["name"], "Brushmaster");

  sel->SelectNext();  // locked: no choose control, and choosing it anyway changes nothing
  EXPECT_FALSE(ChooseShown());
  sel->SelectPlayer();
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 1);

  sel->SelectNext();
  EXPECT_FALSE(sel->NextPlayer->interactable) << "the last character";
  sel->SelectNext();
  EXPECT_EQ(sel->currentPlayer, 3) << "never past the end";

  Close();
  Open();
  EXPECT_EQ(sel->currentPlayer, 3) << "the panel reopens on the character last shown";
}

TEST_F(PlayerSelectionTest, AnAdIsRequestedOnTheFirstOpeningAndThenOnEveryThird) {
  using PelkoInteractive::Shared::PlacementNames;
  using PelkoInteractive::Shared::PlacementTypes;
  PelkoInteractive::Shared::SharedUtils::EnableLogs = true;
  // A placement switched off: every request through the ads facade says so in the kit log.
  TSKSettings::Instance().EnableAdvertisements = true;
  TSKSettings::Instance().AdPlacement = {AdPlacements(false, PlacementNames::PlayerSelection, PlacementTypes::Network)};
  engine::LogCapture log;
  Build();
  std::vector<int> adOpenings;
  for (int opening = 1; opening <= 7; ++opening) {
    // Marks where this opening's lines begin, so a message from an earlier opening is not counted
    // again.
    const std::size_t before = log.lines.size();
    Open();
    for (std::size_t i = before; i < log.lines.size(); ++i)
      if (log.lines[i].text.find("Ads are turned off for this Placement !") != std::string::npos)
        adOpenings.push_back(opening);
    Close();
  }
  EXPECT_EQ(adOpenings, (std::vector<int>{1, 4, 7}));

  TSKSettings::Instance().AdPlacement.clear();
  // After openings 1, 4 and 7 the next request would wait for the tenth. Setting the counter to 0
  // makes this eighth opening ask at once, now with no placement defined.
  sel->currentCounter = 0;
  Open();
  EXPECT_TRUE(log.Contains("Placement not defined for PlayerSelection in TSKSettings !"));
}

TEST_F(PlayerSelectionTest, ACharacterPricedBelowOneCoinIsRefusedAtSetUpAndNeverSold) {
  for (int price : {0, -20}) {
    SCOPED_TRACE(price);
    world.reset();
    world = std::make_unique<engine::World>();
    GameManager::ResetInstance();
    sdk::SetNative(nullptr);
    // Made anew for each price and before Build, so the set-up message it finds belongs to this
    // case.
    engine::LogCapture log;
    auto players = FourCharacters();
    players[2].VirtualItemPrice = price;
    Build(players);
    // Ten coins cover both prices, so comparing the balance with the price would not stop the
    // sale. At -20 a plain subtraction would even raise the balance to 30.
    Save().Coins = 10;
    Open();
    EXPECT_TRUE(log.Contains("VirtualItemPrice must be 1 or more")) << "named at set-up";
    ShowCharacter(2);
    EXPECT_FALSE(sel->IsUnlocked(2));
    EXPECT_FALSE(PurchaseShown());
    // Calls the purchase directly, since the hidden button alone would not show that the method
    // itself refuses.
    sel->PurchasePlayer(ItemPurchaseTypes::VirtualItem);
    EXPECT_EQ(Save().Coins, 10) << "a negative price must not pay the player";
    EXPECT_FALSE(Save().PlayersData[2].isUnlocked);
  }
}
