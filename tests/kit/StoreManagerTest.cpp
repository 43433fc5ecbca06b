// The coin store: the balance check, the confirm prompt and its replies, the second check at
// confirmation, time scales, the balance text, the single persistent store, wrongly priced
// items and what the preferences store records.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GameFlowSupport.h"
#include "kit/GameManager.h"
#include "kit/SaveData.h"
#include "kit/TSK_StoreManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"

using namespace PelkoInteractive::Tessaly;
using Item = TSK_StoreManager::VirtualItem;

namespace {

// Drives the store through real button clicks and answers to native dialogues, and collects the
// ids announced by OnItemPurchased in bought.
class StoreTest : public flowtest::FlowTest {
 protected:
  TSK_StoreManager* store = nullptr;
  std::vector<std::string> bought;

  // A store with a 100-coin Shield (id 0), a 30-coin Potion (id 1) and a Gem priced in Other
  // (id 2), each with its button.
  TSK_StoreManager& Build(std::vector<Item> items = {}, const char* name = "Store") {
    // Comes before the store is built, because the balance lives in SaveData::Instance, which
    // Coins() dereferences without a check.
    GameManager::Instance().InitializeGame();
    if (items.empty())
      items = {{"Shield", "", "shield", CurrencyTypes::Coins, 100, {}, {}},
               {"Potion", "", "potion", CurrencyTypes::Coins, 30, {}, {}},
               {"Gem", "", "gem", CurrencyTypes::Other, 5, {}, {}}};
    TSK_StoreManager* made = nullptr;
    world->Build([&] {
      engine::GameObject& root = engine::GameObject::Create(name);
      made = &root.AddComponent<TSK_StoreManager>();
      made->StorePanel = &engine::GameObject::Create("StorePanel", &root.transform());
      made->Coins = &engine::GameObject::Create("Coins", &root.transform()).AddComponent<engine::Text>();
      for (std::size_t i = 0; i < items.size(); ++i) {
        engine::GameObject& b = engine::GameObject::Create("Item" + std::to_string(i), &root.transform());
        // The children created next are found by name, so "Name", "Price" and "Icon" must keep
        // their spelling.
        items[i].ItemButton = &b.AddComponent<engine::Button>();
        engine::GameObject::Create("Name", &b.transform()).AddComponent<engine::Text>();
        engine::GameObject::Create("Price", &b.transform()).AddComponent<engine::Text>();
        engine::GameObject::Create("Icon", &b.transform()).AddComponent<engine::Image>();
      }
      // Moved only after the loop has attached the buttons, and before the frame step below, so
      // that start-up sees complete items.
      made->VirtualItems = std::move(items);
    });
    // One frame lets the store start up, which fills in the labels and hides the panel.
    world->Step(kFrame);
    // Only the first store is kept and listened to. A later one destroys itself, so the reference
    // returned for it must not be used.
    if (!store) {
      store = made;
      store->OnItemPurchased.Add(this, [this](std::string id) { bought.push_back(id); });
    }
    return *made;
  }
  // Looks the record up on each call, so it stays correct if the record is replaced.
  int& Coins() { return SaveData::Instance->Coins; }
  // The newest open native dialogue.
  std::optional<sdk::DesktopNativeServices::Dialog> Dialog() {
    auto d = Native().dialogs();
    if (d.empty()) return std::nullopt;
    return d.back();
  }
  void Click(int id) { ASSERT_TRUE(store->VirtualItems[id].ItemButton->Click()); }
  // Reads the file rather than the live record, which shows whether a purchase was really saved.
  int SavedCoins() { return nlohmann::json::parse(kittest::ReadFile(persistent / "SavedGame.json"))["Coins"]; }
};

}  // namespace

TEST_F(StoreTest, ItemButtonsShowNamePriceAndIconAndThePanelStartsHidden) {
  Build();
  engine::Transform& b = store->VirtualItems[0].ItemButton->transform();
  EXPECT_EQ(b.Find("Name")->gameObject().GetComponent<engine::Text>()->text, "Shield");
  EXPECT_EQ(b.Find("Price")->gameObject().GetComponent<engine::Text>()->text, "100");
  EXPECT_FALSE(store->StorePanel->activeSelf());
}

TEST_F(StoreTest, TheBalanceCheckDecidesBetweenThePromptAndPurchaseFailed) {
  struct Case {
    int item;
    int coins;
    const char* title;
    const char* message;
  };
  // A balance equal to the price is enough and one coin less is not. The Gem fails even with 1000
  // coins, because Coins cannot pay for an item priced in Other.
  const Case cases[] = {
      {0, 100, "Confirm your purchase", "Do you want to buy Shield for 100 Coins?"},
      {0, 99, "Purchase Failed", " You don't have enough Coins."},
      {2, 1000, "Purchase Failed", " You don't have enough Other."},
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Coins() = c.coins;
    Click(c.item);
    ASSERT_TRUE(Dialog());
    EXPECT_EQ(Dialog()->title, c.title);
    EXPECT_EQ(Dialog()->message, c.message);
    // Copied, because answering closes the dialogue the list came from.
    const auto buttons = Dialog()->buttons;
    if (std::string(c.title) == "Confirm your purchase") {
      EXPECT_EQ(buttons, (std::vector<std::string>{"Purchase", "Cancel"}));
    } else {
      EXPECT_EQ(buttons, std::vector<std::string>{"Ok"});
    }
    // The last button is the one that declines or dismisses, so this line serves both kinds of
    // dialogue.
    Native().Answer(buttons.back());  // Cancel or Ok
    EXPECT_EQ(Coins(), c.coins) << "nothing is taken without a Purchase";
  }
  EXPECT_FALSE(store->tempIdentifer) << "Cancel clears the pending item";
  // Zero is also the Shield's id, so this value alone cannot show that nothing is pending. The
  // check above does.
  EXPECT_EQ(store->tempID, 0);
  EXPECT_TRUE(bought.empty());
}

TEST_F(StoreTest, PurchaseTakesThePriceSavesConfirmsAndRecordsTheItem) {
  Build();
  Coins() = 100;
  Click(0);
  ASSERT_TRUE(Native().Answer("Purchase"));
  EXPECT_EQ(Coins(), 0) << "a balance equal to the price ends at zero";
  EXPECT_EQ(SavedCoins(), 0);
  ASSERT_TRUE(Dialog());
  EXPECT_EQ(Dialog()->title, "Item Purchased");
  EXPECT_EQ(Dialog()->message, "Shield Added to Your Inventory !");
  EXPECT_EQ(store->Coins->text, "0");
  EXPECT_EQ(bought, std::vector<std::string>{"shield"});
  EXPECT_EQ(TSK_StoreManager::OwnedCount("shield"), 1);
  // Drops the values in memory and reads the file again, so the count below proves that the
  // purchase was written out.
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("StoreItem.shield"), 1) << "kept in the preferences file";
}

TEST_F(StoreTest, ConfirmingAfterTheBalanceFellBelowThePriceFailsAndKeepsTheCoins) {
  Build();
  Coins() = 100;
  // The first check passes here at 100 coins. The reply must check again, or the balance would end
  // at 40 - 100 = -60.
  Click(0);
  Coins() = 40;  // spent elsewhere while the prompt was open
  ASSERT_TRUE(Native().Answer("Purchase"));
  EXPECT_EQ(Coins(), 40) << "the balance never goes below zero";
  ASSERT_TRUE(Dialog());
  EXPECT_EQ(Dialog()->title, "Purchase Failed");
  EXPECT_EQ(Dialog()->message, " You don't have enough Coins.");
  EXPECT_TRUE(bought.empty());
}

TEST_F(StoreTest, ASecondClickWhileThePromptIsOpenBuysNothingMore) {
  Build();
  Coins() = 200;
  Click(0);
  // If this click replaced the pending item, the player would confirm the Shield and get the
  // Potion. The button itself still accepts the click, so the store has to ignore it.
  Click(1);  // behind the open prompt
  Click(0);
  EXPECT_EQ(Native().dialogs().size(), 1u) << "one prompt, for the item clicked first";
  ASSERT_TRUE(Native().Answer("Purchase"));
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(bought, std::vector<std::string>{"shield"});
  // Closes the "Item Purchased" message, so that the next click starts with no dialogue open.
  Native().Answer("Ok");
  Click(1);  // the prompt is closed: the next purchase is queued again
  ASSERT_TRUE(Native().Answer("Purchase"));
  // 200 - 100 for the Shield leaves 100, and 30 for the Potion leaves 70.
  EXPECT_EQ(Coins(), 70);
}

TEST_F(StoreTest, OpeningAndClosingSetTheTimeScaleAndRefreshTheBalance) {
  Build();
  Coins() = 5;
  EXPECT_EQ(store->Coins->text, "");
  // Just past the two-second delay, after which the balance text is first filled in.
  Run(2.1);
  EXPECT_EQ(store->Coins->text, "5") << "two seconds after start";
  struct Step {
    void (*act)(TSK_StoreManager&);
    float scale;
    bool shown;
  };
  // A scale that is neither 1 nor 0.01 shows that OpenStore(false) leaves it alone, and that
  // CloseStore sets 1 rather than restoring the earlier value.
  engine::Time::SetTimeScale(0.5f);
  const Step steps[] = {
      {[](TSK_StoreManager& s) { s.OpenStore(false); }, 0.5f, true},
      {[](TSK_StoreManager& s) { s.OpenStore(true); }, 0.01f, true},
      {[](TSK_StoreManager& s) { s.CloseStore(); }, 1.0f, false},
  };
  for (const Step& s : steps) {
    // A new balance before each step means that a text left over from the step before cannot
    // match.
    Coins() += 1;
    s.act(*store);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), s.scale);
    EXPECT_EQ(store->StorePanel->activeSelf(), s.shown);
    EXPECT_EQ(store->Coins->text, std::to_string(Coins()));
  }
}

TEST_F(StoreTest, ALaterStoreRemovesItselfAndTheFirstStaysLive) {
  TSK_StoreManager& first = Build();
  // The fixture's store still points to the first one after this call.
  Build({{"Other", "", "other", CurrencyTypes::Coins, 1, {}, {}}}, "LaterStore");
  EXPECT_EQ(TSK_StoreManager::Instance(), &first);
  EXPECT_EQ(engine::GameObject::Find("LaterStore"), nullptr) << "its scene object is gone";
  EXPECT_NE(engine::GameObject::Find("Store"), nullptr);
}

TEST_F(StoreTest, AnItemPricedBelowOneIsRefusedAtSetUpAndNeverSold) {
  engine::LogCapture log;
  Build({{"Freebie", "", "free", CurrencyTypes::Coins, 0, {}, {}},
         {"Payday", "", "pay", CurrencyTypes::Coins, -50, {}, {}}});
  EXPECT_TRUE(log.Contains("a price must be 1 or more"));
  Coins() = 10;
  for (int id : {0, 1}) {
    EXPECT_FALSE(store->VirtualItems[id].ItemButton->interactable);
    // Calls the store directly, since a disabled button would hide a missing check. Selling the
    // second item would pay the player: 10 - (-50) = 60.
    store->QueuePurchaseVirtualItem(id);
  }
  EXPECT_TRUE(Native().dialogs().empty());
  EXPECT_EQ(Coins(), 10);
}

TEST_F(StoreTest, AGarbledPreferencesFileOwnsNothingAndIsRewrittenByAPurchase) {
  kittest::WriteFile(persistent / "prefs.json", "{not json at all");
  // The broken text has to be loaded before the store is built, or values already in memory would
  // be used.
  engine::PlayerPrefs::Reload();
  Build();
  EXPECT_EQ(TSK_StoreManager::OwnedCount("potion"), 0);
  Coins() = 30;
  Click(1);
  ASSERT_TRUE(Native().Answer("Purchase"));
  // Reading the file once more shows that the purchase replaced the broken text with something
  // that parses.
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(TSK_StoreManager::OwnedCount("potion"), 1);
}
