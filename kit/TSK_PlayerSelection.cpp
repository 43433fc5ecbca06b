/*
 * Opening the panel loads the progress record, counts the opening for the ad, brings the stored
 * unlock flags up to the length of Players and draws the shown character. Paging and buying then
 * change currentPlayer or the record and call Refresh, which rebuilds the lock, purchase and
 * paging widgets from them. The record is reached through SaveData::Instance, so
 * GameManager::InitializeGame must run before the lock and coin code. Coins and flags are stored
 * through TSK_SaveSystem::SaveProgress, while the chosen character goes only to GameManager.
 */
#include "kit/TSK_PlayerSelection.h"

#include <algorithm>
#include <string>

#include "common/EnumText.h"
#include "common/SharedUtils.h"
#include "common/TSKSettings.h"
#include "kit/AdsManager.h"
#include "kit/GameManager.h"
#include "kit/KitSound.h"
#include "kit/SaveData.h"
#include "kit/TSK_InterfaceController.h"
#include "kit/TSK_SaveSystem.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Trace.h"
#include "platform/engine/UI.h"
#include "platform/sdk/NativeServices.h"

namespace PelkoInteractive::Tessaly {

namespace {
using Shared::SharedUtils;

// An unset widget is skipped here and in the two helpers below, so a scene may leave out a widget
// that is reached only through them.
void SetText(const engine::Ref<engine::Text>& t, const std::string& value) {
  if (t) t->text = value;
}
void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
  if (o) o->SetActive(active);
}
void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (b) b->interactable = on;
}
}  // namespace

// The caller keeps index in range. Free and level-based characters pass whatever their price, so a
// VirtualItemPrice of 0 matters only for a coin-bought one.
bool TSK_PlayerSelection::PriceValid(int index) const {
  const PlayerAttributes& p = Players[index];
  return !p.VirtualItemBasedUnlock() || p.VirtualItemPrice >= 1;
}

void TSK_PlayerSelection::Awake() {
  for (int i = 0; i < static_cast<int>(Players.size()); ++i)
    if (!PriceValid(i))
      engine::Debug::LogError("TSK_PlayerSelection.Players[" + std::to_string(i) + "] (\"" + Players[i].PlayerName +
                              "\") is bought with coins at " + std::to_string(Players[i].VirtualItemPrice) +
                              "; VirtualItemPrice must be 1 or more. The character stays locked and is not sold.");
}

// --- Opening the panel ------------------------------------------------------------------------

void TSK_PlayerSelection::OnEnable() {
  // The progress record is loaded before anything reads it (a no-op once the game runs).
  GameManager::Instance().InitializeGame();
  RequestAd();
  UpdateCoins();
  PrepareUnlockRecords();
  // currentPlayer outlives a closing of the panel, so it is brought into range before Refresh uses
  // it as an index. With 4 characters a 6 becomes 3; with none the inner max makes the upper bound
  // 0 instead of -1, because clamp needs bounds in order.
  currentPlayer = std::clamp(currentPlayer, 0, std::max(0, static_cast<int>(Players.size()) - 1));
  Refresh();
}

void TSK_PlayerSelection::RequestAd() {
  // With AdCounter 3 the counter reads 0, 1, 2 on successive openings: the first requests the ad
  // and the third sets the counter back to 0, so ads fall on openings 1, 4 and 7.
  const int c = currentCounter;
  ++currentCounter;
  if (c == 0) {
    if (const auto placement = TSKSettings::GetPlacementByName(Shared::PlacementNames::PlayerSelection)) {
      Vantle::AdsManager::ShowAds(*placement);
    } else {
      SharedUtils::ShowWarning_TSK("Placement not defined for " + EnumText(Shared::PlacementNames::PlayerSelection) +
                                   " in TSKSettings !");
    }
  } else if (c + 1 == AdCounter) {
    currentCounter = 0;
  }
}

void TSK_PlayerSelection::PrepareUnlockRecords() {
  SaveData& save = *SaveData::Instance;
  const std::size_t n = Players.size();
  TSKSettings::SetTotalPlayers(static_cast<std::int32_t>(n));
  // A record with no flags yet gets the first character unlocked and the rest locked: three
  // characters give true, false, false. IsUnlocked reads these flags only for VirtualItem
  // characters.
  if (save.PlayersData.empty()) {
    for (std::size_t i = 0; i < n; ++i) save.PlayersData.emplace_back(i == 0);
  } else {
    // Characters added by a newer build start locked; existing flags are kept, and a longer
    // list (a build with fewer characters) is left as it is.
    while (save.PlayersData.size() < n) save.PlayersData.emplace_back(false);
  }
  TSK_SaveSystem::SaveProgress();
}

void TSK_PlayerSelection::UpdateCoins() { SetText(CoinsAmount, std::to_string(SaveData::Instance->Coins)); }

// --- Lock state and refresh -------------------------------------------------------------------

bool TSK_PlayerSelection::IsUnlocked(int index) const {
  if (index < 0 || index >= static_cast<int>(Players.size())) return false;
  const PlayerAttributes& p = Players[index];
  const SaveData& save = *SaveData::Instance;
  switch (p.PurchaseType) {
    // Worked out from the stored level on each call, with no flag kept: LevelRequired 5 is locked
    // at level 4 and open at 5.
    case ItemPurchaseTypes::LevelBased: return save.Level >= p.LevelRequired;
    case ItemPurchaseTypes::VirtualItem:
      // The tests run left to right, so the flag is read only once index is known to lie inside
      // the stored list, which can be shorter than Players until PrepareUnlockRecords has run.
      return PriceValid(index) && index < static_cast<int>(save.PlayersData.size()) &&
             save.PlayersData[index].isUnlocked;
    default:  // None, and any value that is no enumerator: free
      return true;
  }
}

void TSK_PlayerSelection::Refresh() {
  // The info panel explains a lock, so it shows only for a locked character (below); left on
  // for a playable one it would still read the last locked character's text.
  SetActive(PlayerInfoObject, false);
  const int count = static_cast<int>(Players.size());
  for (int i = 0; i < count; ++i) SetActive(Players[i].PlayerObject, i == currentPlayer);
  if (count == 0) return;
  const PlayerAttributes& shown = Players[currentPlayer];
  SetText(PlayerName, shown.PlayerName);

  // Each refresh starts with the button hidden and without listeners; only a locked, coin-bought
  // character with a valid price gets them back. Without the removal the listeners would pile up
  // and one click would call PurchasePlayer several times.
  if (PurchaseButton_Virtual) {
    PurchaseButton_Virtual->gameObject().SetActive(false);
    PurchaseButton_Virtual->onClick.RemoveAllListeners();
  }

  const int inUse = GameManager::Instance().CurrentPlayer;
  // Without character locks every character is playable; the choose control and the paging
  // follow the same rules as with them.
  if (!TSKSettings::GetLockPlayers() || IsUnlocked(currentPlayer)) {
    SetActive(ChoosePlayer, currentPlayer != inUse);
  } else {
    SetActive(ChoosePlayer, false);
    SetActive(PlayerInfoObject, EnablePlayerInfo);
    SetText(PlayerInfoText, shown.PlayerInfo);
    if (shown.VirtualItemBasedUnlock() && PriceValid(currentPlayer) && PurchaseButton_Virtual) {
      // The listener carries no index: PurchasePlayer works on currentPlayer as it stands at the
      // click.
      PurchaseButton_Virtual->onClick.AddListener(*this, [this] { PurchasePlayer(ItemPurchaseTypes::VirtualItem); });
      PurchaseButton_Virtual->gameObject().SetActive(true);
      SetText(PurchaseAmount_Virtual, std::to_string(shown.VirtualItemPrice));
    }
  }
  SetInteractable(PreviousPlayer, currentPlayer != 0);
  SetInteractable(NextPlayer, currentPlayer + 1 != count);
}

// --- The panel's controls ---------------------------------------------------------------------

void TSK_PlayerSelection::SelectPrevious() {
  PlayKitSound(SoundType::ButtonPressed);
  if (currentPlayer > 0) --currentPlayer;
  Refresh();
}

void TSK_PlayerSelection::SelectNext() {
  PlayKitSound(SoundType::ButtonPressed);
  if (currentPlayer + 1 < static_cast<int>(Players.size())) ++currentPlayer;
  Refresh();
}

void TSK_PlayerSelection::SelectPlayer() {
  PlayKitSound(SoundType::ButtonPressed);
  // A locked character cannot be chosen, even by a click on a control left showing.
  if (TSKSettings::GetLockPlayers() && !IsUnlocked(currentPlayer)) return;
  GameManager::Instance().CurrentPlayer = currentPlayer;
  SetActive(ChoosePlayer, false);
  engine::Trace::Emit("player", {{"event", "chosen"},
                                 {"index", currentPlayer},
                                 {"name", Players.empty() ? std::string() : Players[currentPlayer].PlayerName}});
}

void TSK_PlayerSelection::BackButton() {
  PlayKitSound(SoundType::ButtonPressed);
  if (TSK_InterfaceController* ui = TSK_InterfaceController::Instance())
    ui->TogglePanels(ui->PlayerSelection.get(), ui->MainMenu.get());
}

// Grants the character without taking coins or testing its type; PurchasePlayer sets the flag
// itself and does not come through here.
void TSK_PlayerSelection::PlayerPurchased() {
  SaveData& save = *SaveData::Instance;
  if (currentPlayer < static_cast<int>(save.PlayersData.size())) save.PlayersData[currentPlayer].isUnlocked = true;
  TSK_SaveSystem::SaveProgress();
  Refresh();
}

void TSK_PlayerSelection::PurchasePlayer(ItemPurchaseTypes purchaseType) {
  if (purchaseType != ItemPurchaseTypes::VirtualItem || Players.empty() || !PriceValid(currentPlayer)) return;
  if (IsUnlocked(currentPlayer)) return;  // a second click after the purchase buys nothing
  SaveData& save = *SaveData::Instance;
  const PlayerAttributes& p = Players[currentPlayer];
  if (save.Coins < p.VirtualItemPrice) {
    sdk::Native().ShowAlert(
        kFailedTitle, " You need " + std::to_string(p.VirtualItemPrice) + " coins to buy this item.", {kOkButton});
  } else {
    save.Coins -= p.VirtualItemPrice;
    if (currentPlayer < static_cast<int>(save.PlayersData.size())) save.PlayersData[currentPlayer].isUnlocked = true;
    PlayKitSound(SoundType::VirtualItemPurchased);
    sdk::Native().ShowAlert(kUnlockedTitle, " You have unlocked " + p.PlayerName + ".", {kOkButton});
  }
  // Coins and flag have both changed by now, so one write stores the payment and the character
  // together. A refusal for too few coins passes here too, with both unchanged.
  TSK_SaveSystem::SaveProgress();
  UpdateCoins();
  Refresh();
}

}  // namespace PelkoInteractive::Tessaly
