/*
 * Registers one leaderboard manager through the engine's persistent-instance helper and copies the
 * leaderboard identifiers out of the game-services settings on request.
 */
#include "kit/TSK_LeaderboardManager.h"

#include "platform/engine/PersistentInstance.h"
#include "platform/sdk/GameServicesSettings.h"

namespace PelkoInteractive::Tessaly {

namespace {
using Persistent = engine::PersistentInstance<TSK_LeaderboardManager>;
}  // namespace

TSK_LeaderboardManager* TSK_LeaderboardManager::Instance() { return Persistent::Get(); }

void TSK_LeaderboardManager::Awake() { Persistent::Claim(*this); }

void TSK_LeaderboardManager::ExtractGID() {
  const sdk::GameServicesSettings settings = sdk::GameServicesSettings::Load();
  // Clearing first makes a repeated call replace the list instead of appending duplicates.
  m_leaderboardGIDList.clear();
  for (const sdk::LeaderboardDescription& d : settings.leaderboards) m_leaderboardGIDList.push_back(d.globalID);
}

}  // namespace PelkoInteractive::Tessaly
