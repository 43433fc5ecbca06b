/*
 * Reads the leaderboard list from a JSON resource and returns an empty list, rather than throwing,
 * when the record cannot be loaded or has the wrong shape.
 */
#include "platform/sdk/GameServicesSettings.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"

namespace sdk {

GameServicesSettings GameServicesSettings::Load(std::string_view resourcePath) {
  GameServicesSettings settings;
  std::string error;
  const auto json = engine::Resources::LoadJson(resourcePath, &error);
  if (!json) {
    // Without an error text the empty list is returned silently.
    if (!error.empty())
      engine::Debug::LogWarning("Game-services settings " + std::string(resourcePath) + ": " + error +
                                "; no leaderboards");
    return settings;
  }
  try {
    // A missing "Leaderboards" member means an empty list and a missing "Name" an empty name, but
    // an entry without "GlobalID" throws.
    for (const auto& entry : json->value("Leaderboards", nlohmann::ordered_json::array()))
      settings.leaderboards.push_back({entry.value("Name", ""), entry.at("GlobalID").get<std::string>()});
  } catch (const std::exception& e) {
    // One bad entry discards those already read, so callers do not see a partial list.
    settings.leaderboards.clear();
    engine::Debug::LogWarning("Game-services settings " + std::string(resourcePath) + " are malformed (" + e.what() +
                              "); no leaderboards");
  }
  return settings;
}

}  // namespace sdk
