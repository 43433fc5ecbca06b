#include "kit/SaveData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Check.h"

namespace PelkoInteractive::Tessaly {

using JsonFields::Read;

SaveData::SaveData(std::int32_t level, std::int32_t subLevel, std::int32_t coins, std::vector<PlayerData> players,
                   std::int32_t pelkoAdsCounter, std::int32_t pelkoAdsConditionalCounter, std::int32_t rateCounter,
                   bool vibrate)
    : Level(level),
      SubLevel(subLevel),
      Coins(coins),
      RateCounter(rateCounter),
      Vibrate(vibrate),
      PlayersData(std::move(players)),
      PelkoAdsCounter(pelkoAdsCounter),
      PelkoAdsConditionalCounter(pelkoAdsConditionalCounter) {}

SaveData SaveData::SaveObjectCreator() const {
  engine::Require(Instance != nullptr, "SaveData::Instance is empty: install a record before saving");
  const SaveData& live = *Instance;
  return SaveData(live.Level, live.SubLevel, live.Coins, live.PlayersData, live.PelkoAdsCounter,
                  live.PelkoAdsConditionalCounter, live.RateCounter, live.Vibrate);
}

std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
  // b is clamped first so that the sum itself cannot overflow 64 bits.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + std::clamp(b, 2 * lo, 2 * hi), lo, hi));
}

void SaveData::ClampVolumes() {
  for (float* v : {&MusicVolume, &SFXVolume}) *v = std::isnan(*v) ? 1.0f : std::clamp(*v, kMinVolume, kMaxVolume);
}

void to_json(Json& j, const PlayerData& v) {
  j = Json::object();
  j["isUnlocked"] = v.isUnlocked;
}

void from_json(const Json& j, PlayerData& v) {
  JsonFields::RequireObject(j, "PlayerData");
  Read(j, "isUnlocked", v.isUnlocked);
}

void to_json(Json& j, const SaveData& v) {
  j = Json::object();
  j["MusicVolume"] = v.MusicVolume;
  j["SFXVolume"] = v.SFXVolume;
  j["Level"] = v.Level;
  j["SubLevel"] = v.SubLevel;
  j["Coins"] = v.Coins;
  j["RateCounter"] = v.RateCounter;
  j["Vibrate"] = v.Vibrate;
  j["PlayersData"] = v.PlayersData;
  j["PelkoAdsCounter"] = v.PelkoAdsCounter;
  j["PelkoAdsConditionalCounter"] = v.PelkoAdsConditionalCounter;
  j["hashOfSaveData"] = v.hashOfSaveData;
}

void from_json(const Json& j, SaveData& v) {
  JsonFields::RequireObject(j, "the save file");
  SaveData read = v;  // all members checked before any is applied
  Read(j, "MusicVolume", read.MusicVolume);
  Read(j, "SFXVolume", read.SFXVolume);
  Read(j, "Level", read.Level);
  Read(j, "SubLevel", read.SubLevel);
  Read(j, "Coins", read.Coins);
  Read(j, "RateCounter", read.RateCounter);
  Read(j, "Vibrate", read.Vibrate);
  if (const auto it = j.find("PlayersData"); it != j.end()) {
    if (!it->is_array()) JsonFields::Fail("PlayersData", "an array", *it);
    std::vector<PlayerData> players;
    players.reserve(it->size());
    for (const auto& element : *it) players.push_back(element.get<PlayerData>());
    read.PlayersData = std::move(players);
  }
  Read(j, "PelkoAdsCounter", read.PelkoAdsCounter);
  Read(j, "PelkoAdsConditionalCounter", read.PelkoAdsConditionalCounter);
  Read(j, "hashOfSaveData", read.hashOfSaveData);
  v = std::move(read);
}

}  // namespace PelkoInteractive::Tessaly
