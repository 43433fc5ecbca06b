#pragma once
// The game-services settings of the native-services plugin: the game's leaderboards, each with
// the global identifier the game uses for it on every platform. Read from the resource
// "NativeServices/GameServicesSettings" ({"Leaderboards": [{"Name": ..., "GlobalID": ...}]}).
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

struct LeaderboardDescription {
  std::string name;
  std::string globalID;
};

struct GameServicesSettings {
  static constexpr std::string_view kResourcePath = "NativeServices/GameServicesSettings";
  std::vector<LeaderboardDescription> leaderboards;

  // The settings at resourcePath; a missing or malformed record gives no leaderboards (and a
  // warning when it is malformed).
  static GameServicesSettings Load(std::string_view resourcePath = kResourcePath);
};

}  // namespace sdk
