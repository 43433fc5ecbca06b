/*
 * The store sells VirtualItems for coins in two steps: a click queues the item and opens a
 * confirmation alert, and the reply completes or drops the purchase. Between the steps the choice
 * is held in tempID, tempIdentifer and tempCurrency, with promptOpen keeping a second click from
 * replacing them. Coins come from the progress record, while owned counts are kept in PlayerPrefs
 * under a key built from the item's identifier. An item's index in VirtualItems is its id
 * throughout.
 */
#include "kit/TSK_StoreManager.h"

#include <string>

#include "common/EnumText.h"
#include "common/TSKSettings.h"
#include "kit/GameManager.h"
#include "kit/KitSound.h"
#include "kit/SaveData.h"
#include "kit/SetShown.h"
#include "kit/TSK_SaveSystem.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PersistentInstance.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/engine/UI.h"
#include "platform/sdk/NativeServices.h"

namespace PelkoInteractive::Tessaly {

namespace {
using Persistent = engine::PersistentInstance<TSK_StoreManager>;

std::string OwnedKey(std::string_view identifier) {
  return std::string(TSK_StoreManager::kOwnedKeyPrefix) + std::string(identifier);
}
// The progress record, loaded on first use (the store may start before any kit screen).
SaveData& Save() {
  GameManager::Instance().InitializeGame();
  return *SaveData::Instance;
}
}  // namespace

TSK_StoreManager* TSK_StoreManager::Instance() { return Persistent::Get(); }

int TSK_StoreManager::OwnedCount(std::string_view identifier) {
  return engine::PlayerPrefs::GetInt(OwnedKey(identifier), 0);
}

// The range tests come first, so the price is read only for an index that exists; callers can pass
// an id unchecked.
bool TSK_StoreManager::ItemValid(int id) const {
  return id >= 0 && id < static_cast<int>(VirtualItems.size()) && VirtualItems[id].Price >= 1;
}

void TSK_StoreManager::Awake() {
  // A copy that fails the claim stops here, before it adds listeners to the item buttons or
  // schedules the coin update.
  if (!Persistent::Claim(*this)) return;
  for (int i = 0; i < static_cast<int>(VirtualItems.size()); ++i)
    if (!ItemValid(i))
      engine::Debug::LogError("TSK_StoreManager.VirtualItems[" + std::to_string(i) + "] (\"" + VirtualItems[i].Name +
                              "\") has the price " + std::to_string(VirtualItems[i].Price) +
                              "; a price must be 1 or more. The item is not sold.");
  InitializeStore();
  Invoke([this] { UpdateCoins(); }, 2.0f);
}

void TSK_StoreManager::InitializeStore() {
  SetShown(StorePanel, false);
  for (int i = 0; i < static_cast<int>(VirtualItems.size()); ++i) {
    const VirtualItem& item = VirtualItems[i];
    engine::Button* button = item.ItemButton.get();
    if (!button) continue;
    engine::Transform& t = button->transform();
    // The labels are found by the names of the button's children; a child or component that is
    // absent is skipped and the item can still be sold.
    if (engine::Transform* name = t.Find("Name"))
      if (auto* text = name->gameObject().GetComponent<engine::Text>()) text->text = item.Name;
    if (engine::Transform* price = t.Find("Price"))
      if (auto* text = price->gameObject().GetComponent<engine::Text>()) text->text = std::to_string(item.Price);
    if (engine::Transform* icon = t.Find("Icon"))
      if (auto* image = icon->gameObject().GetComponent<engine::Image>()) image->sprite = item.Icon;
    button->interactable = ItemValid(i);
    // i is captured by value and used as the id at each click, so VirtualItems must keep its order
    // once the listeners are added.
    button->onClick.AddListener(*this, [this, i] { QueuePurchaseVirtualItem(i); });
  }
}

void TSK_StoreManager::UpdateCoins() {
  if (Coins) Coins->text = std::to_string(Save().Coins);
}

void TSK_StoreManager::OpenStore(bool StopTime) {
  UpdateCoins();
  SetShown(StorePanel, true);
  PlayKitSound(SoundType::ButtonPressed);
  if (StopTime) engine::Time::SetTimeScale(TSKSettings::GetPauseTimeScale());
}

void TSK_StoreManager::CloseStore() {
  UpdateCoins();
  SetShown(StorePanel, false);
  // Runs whether or not OpenStore slowed the time, so closing sets the default scale even if
  // another one was in force.
  engine::Time::SetTimeScale(TSKSettings::GetDefaultTimeScale());
  PlayKitSound(SoundType::ButtonPressed);
}

bool TSK_StoreManager::CurrencyCheck(std::int32_t amount, CurrencyTypes currency) const {
  // A balance equal to the amount is enough, and a currency other than Coins is refused whatever
  // the balance.
  return currency == CurrencyTypes::Coins && amount <= Save().Coins;
}

void TSK_StoreManager::QueuePurchaseVirtualItem(int id) {
  if (promptOpen || !ItemValid(id)) return;
  const VirtualItem& item = VirtualItems[id];
  if (!CurrencyCheck(item.Price, item.Currency)) {
    sdk::Native().ShowAlert(kFailedTitle, " You don't have enough " + EnumText(item.Currency) + ".", {kOkButton});
    return;
  }
  tempID = id;
  ShowItemPurchasePrompt(item.Name, std::to_string(item.Price), item.Identifier, item.Currency);
}

void TSK_StoreManager::ShowItemPurchasePrompt(const std::string& itemName, const std::string& itemPrice,
                                              const std::string& identifier, CurrencyTypes currency) {
  tempIdentifer = identifier;
  tempCurrency = currency;
  promptOpen = true;
  // The reply may come after this component is gone, so the callback holds a Ref and does nothing
  // when it no longer resolves.
  engine::Ref<TSK_StoreManager> self(this);
  sdk::Native().ShowAlert(kConfirmTitle,
                          "Do you want to buy " + itemName + " for " + itemPrice + " " + EnumText(currency) + "?",
                          {kPurchaseButton, kCancelButton}, [self](const std::string& reply) {
                            if (TSK_StoreManager* store = self.get()) {
                              // Cleared before the reply is handled, so the item buttons work
                              // again whichever button was pressed.
                              store->promptOpen = false;
                              store->ConfirmItemPurchase(reply);
                            }
                          });
}

void TSK_StoreManager::ConfirmItemPurchase(const std::string& _buttonPressed) {
  if (_buttonPressed == kPurchaseButton) {
    PurchaseVirtualItem();
  } else if (_buttonPressed == kCancelButton) {
    // 0 is also the id of the first item, so it cannot mean "nothing queued"; the empty
    // tempIdentifer says that, and PurchaseVirtualItem tests it.
    tempID = 0;
    tempIdentifer.reset();
  }
}

void TSK_StoreManager::PurchaseVirtualItem() {
  if (!tempIdentifer || !ItemValid(tempID)) return;
  const VirtualItem& item = VirtualItems[tempID];
  SaveData& save = Save();
  // The balance may have changed since the purchase was queued: test it again, so that coins
  // never go below zero.
  if (!CurrencyCheck(item.Price, tempCurrency)) {
    sdk::Native().ShowAlert(kFailedTitle, " You don't have enough " + EnumText(tempCurrency) + ".", {kOkButton});
    UpdateCoins();
    return;
  }
  // With 120 coins and a price of 50, the balance becomes 70 and the owned count below goes up by
  // one, so repeat purchases of an item add up.
  if (tempCurrency == CurrencyTypes::Coins) save.Coins -= item.Price;
  PlayKitSound(SoundType::VirtualItemPurchased);
  // Owned before the coins are saved as spent: a crash in between never takes coins for nothing.
  engine::PlayerPrefs::SetInt(OwnedKey(item.Identifier), OwnedCount(item.Identifier) + 1);
  TSK_SaveSystem::SaveProgress();
  sdk::Native().ShowAlert(kPurchasedTitle, item.Name + " Added to Your Inventory !", {kOkButton});
  engine::Trace::Emit("store", {{"event", "purchased"}, {"identifier", item.Identifier}, {"price", item.Price}});
  // Listeners run once the purchase is stored, and the coin label is refreshed after them, so it
  // also shows a balance they have changed.
  OnItemPurchased.Invoke(item.Identifier);
  UpdateCoins();
}

}  // namespace PelkoInteractive::Tessaly
