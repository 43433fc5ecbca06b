#pragma once
// The kit's in-game store for items bought with coins (the progress record's Coins; the store
// keeps no balance of its own). It fills its panel with one button per item, asks the player to
// confirm through a native alert, takes the coins, plays the purchase sound, saves, and
// confirms. One store lives for the whole run: it survives scene loads, and a later copy
// removes its own scene object.
//
// What an item gives is the game's business: it subscribes to OnItemPurchased and reads the
// item's Identifier. The preferences store counts how often each item was bought
// ("StoreItem." + Identifier), so the game can tell what the player owns on the next start.
//
// Sections: records; settings; operations; run-time state.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/TessalyTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Object.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace PelkoInteractive::Tessaly {

class TSK_StoreManager : public engine::Component {
 public:
  // One item on sale; its index in VirtualItems is its id.
  struct VirtualItem {
    std::string Name;         // used in the prompts
    std::string Description;  // not shown by the store
    std::string Identifier;   // the item's key for the game
    CurrencyTypes Currency = CurrencyTypes::Coins;
    std::int32_t Price = 0;  // 1 or more
    engine::Sprite Icon;
    // Its button on the panel, with the children "Name" (text), "Price" (text), "Icon" (image).
    engine::Ref<engine::Button> ItemButton;
  };

  // Texts of the store's alerts (a script answers their buttons).
  static constexpr const char* kFailedTitle = "Purchase Failed";
  static constexpr const char* kConfirmTitle = "Confirm your purchase";
  static constexpr const char* kPurchasedTitle = "Item Purchased";
  static constexpr const char* kPurchaseButton = "Purchase";
  static constexpr const char* kCancelButton = "Cancel";
  static constexpr const char* kOkButton = "Ok";
  static constexpr std::string_view kOwnedKeyPrefix = "StoreItem.";

  // The live store, or null.
  static TSK_StoreManager* Instance();

  // --- Settings (scene content) ---------------------------------------------------------
  std::vector<VirtualItem> VirtualItems;
  engine::Ref<engine::GameObject> StorePanel;
  engine::Ref<engine::Text> Coins;

  // Raised with the item's Identifier once it is bought, paid and saved.
  engine::Event<std::string> OnItemPurchased;

  // --- Operations -----------------------------------------------------------------------
  // Shows the balance and the panel; with StopTime the game time slows to the pause scale.
  void OpenStore(bool StopTime);
  // Hides the panel and restores the default time scale.
  void CloseStore();
  // Starts buying item id (each item's button calls it): the balance check, then the prompt.
  // While a prompt is open a further call does nothing, so one reply buys one item.
  void QueuePurchaseVirtualItem(int id);
  // The prompt's reply: "Purchase" buys, "Cancel" forgets the pending item, others do nothing.
  void ConfirmItemPurchase(const std::string& _buttonPressed);
  // How many times the item was bought, from the preferences store.
  static int OwnedCount(std::string_view identifier);

  void Awake() override;

  // --- Run-time state ----------------------------------------------------------------------
  std::int32_t tempID = 0;
  std::optional<std::string> tempIdentifer;  // absent when nothing is pending
  CurrencyTypes tempCurrency = CurrencyTypes::Coins;
  bool promptOpen = false;

 private:
  void InitializeStore();
  void ShowItemPurchasePrompt(const std::string& itemName, const std::string& itemPrice, const std::string& identifier,
                              CurrencyTypes currency);
  void PurchaseVirtualItem();
  void UpdateCoins();
  bool CurrencyCheck(std::int32_t amount, CurrencyTypes currency) const;
  // Items priced below 1 are refused at set-up: never sold (a negative price would pay the
  // player).
  bool ItemValid(int id) const;
};

}  // namespace PelkoInteractive::Tessaly
