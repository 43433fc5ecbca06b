#pragma once
// The kit's leaderboard entry point. In this game it keeps itself alive across scenes and can
// copy the leaderboards' global identifiers from the game-services settings; its score and
// display operations do nothing. One persistent manager: a later copy removes its object.
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace PelkoInteractive::Tessaly {

// Score-query scope of the game services.
enum class LeaderboardTimeScope : int { Today = 0, Week = 1, AllTime = 2 };

class TSK_LeaderboardManager : public engine::Component {
 public:
  // The registered manager, or null.
  static TSK_LeaderboardManager* Instance();

  LeaderboardTimeScope TimeScope = LeaderboardTimeScope::Today;  // read by nothing in this game
  int MaxResults = 20;                                           // read by nothing in this game
  std::vector<std::string> m_leaderboardGIDList;

  // m_leaderboardGIDList = the global identifier of every leaderboard in the game-services
  // settings, in their order.
  void ExtractGID();

  // No effect in this game.
  void OpenLeaderboard() {}
  void UpdateLeaderboardScore(int) {}
  void StartLeaderboard() {}
  void AuthenticateUser() {}
  void ReportScoreWithGlobalID(int) {}
  // Always none (an empty name).
  std::string CreateLeaderboardWithGlobalID(const std::string&) { return {}; }

  void Awake() override;
};

}  // namespace PelkoInteractive::Tessaly
