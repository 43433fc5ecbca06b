#pragma once
// The character-selection panel: the player pages through the game's characters one at a time,
// sees which are locked and why, buys a locked one with coins, and picks the one to play with.
// A character is free from the start, unlocked by reaching a level, or bought with coins. The
// chosen index goes to GameManager::CurrentPlayer, where the gameplay controller activates the
// same index of its own list; unlock flags and coins live in the progress record.
//
// Sections: records; settings; widgets; operations; run-time state.
#include <cstdint>
#include <string>
#include <vector>

#include "common/TessalyTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace engine {
class Text;
class Button;
}  // namespace engine

namespace PelkoInteractive::Tessaly {

class TSK_PlayerSelection : public engine::Component {
 public:
  // One character, in display order: index i is character i everywhere.
  struct PlayerAttributes {
    std::string PlayerName;
    engine::Ref<engine::GameObject> PlayerObject;  // its model on the panel
    std::string PlayerInfo;                        // shown while it is locked
    ItemPurchaseTypes PurchaseType = ItemPurchaseTypes::None;
    std::int32_t VirtualItemPrice = 0;  // coins; 1 or more for a VirtualItem character
    std::int32_t LevelRequired = 0;     // the level that unlocks a LevelBased character

    std::string GetPlayerName() const { return PlayerName; }
    bool LevelBasedUnlock() const { return PurchaseType == ItemPurchaseTypes::LevelBased; }
    bool VirtualItemBasedUnlock() const { return PurchaseType == ItemPurchaseTypes::VirtualItem; }
  };

  // Texts of the purchase alerts (a script answers their button).
  static constexpr const char* kFailedTitle = "Purchase Failed";
  static constexpr const char* kUnlockedTitle = "Player Unlocked";
  static constexpr const char* kOkButton = "Ok";

  // --- Settings (scene content) ---------------------------------------------------------
  bool EnablePlayerInfo = false;
  std::vector<PlayerAttributes> Players;
  std::int32_t AdCounter = 3;  // an ad on every AdCounter-th opening, starting with the first

  // --- Widgets (scene content) ----------------------------------------------------------
  engine::Ref<engine::Text> PlayerName;
  engine::Ref<engine::GameObject> PlayerInfoObject;
  engine::Ref<engine::Text> PlayerInfoText;
  engine::Ref<engine::Text> CoinsAmount;
  engine::Ref<engine::Button> PurchaseButton_Virtual;
  engine::Ref<engine::Text> PurchaseAmount_Virtual;
  engine::Ref<engine::Button> NextPlayer;
  engine::Ref<engine::Button> PreviousPlayer;
  engine::Ref<engine::GameObject> ChoosePlayer;

  // --- Operations (the panel's controls) ------------------------------------------------
  void SelectPrevious();
  void SelectNext();
  // Makes the shown character the one to play (GameManager::CurrentPlayer); nothing is saved.
  void SelectPlayer();
  // Back to the main menu through the interface controller.
  void BackButton();
  // Buys the shown character with coins (VirtualItem; other types do nothing), or tells the
  // player how many coins it needs.
  void PurchasePlayer(ItemPurchaseTypes purchaseType);
  // Marks the shown character unlocked, saves, refreshes.
  void PlayerPurchased();

  // Whether character index may be played now (level-based locks read the stored level).
  bool IsUnlocked(int index) const;

  void Awake() override;
  void OnEnable() override;

  // --- Run-time state (kept while the component lives) -----------------------------------
  int currentPlayer = 0;
  int currentCounter = 0;

 private:
  void RequestAd();
  void PrepareUnlockRecords();
  void UpdateCoins();
  void Refresh();
  // A coin-bought character priced below 1 is refused (it could never be bought, or would pay
  // the player); it stays locked.
  bool PriceValid(int index) const;
};

}  // namespace PelkoInteractive::Tessaly
