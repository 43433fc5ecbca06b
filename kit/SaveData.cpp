/*
 * Builds, limits and converts the progress record. Both directions of the JSON form run off the
 * same field tables, so a key is spelled once for reading and writing. The canonical copy is taken
 * from the live record and goes through the constructor that knows nothing of volumes or digest.
 */
#include "kit/SaveData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Check.h"

namespace PelkoInteractive::Tessaly {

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

// Two live records that differ only in volumes or digest give equal copies, so neither can affect
// a value computed from the copy.
SaveData SaveData::SaveObjectCreator() const {
  engine::Require(Instance != nullptr, "SaveData::Instance is empty: install a record before saving");
  const SaveData& live = *Instance;
  return SaveData(live.Level, live.SubLevel, live.Coins, live.PlayersData, live.PelkoAdsCounter,
                  live.PelkoAdsConditionalCounter, live.RateCounter, live.Vibrate);
}

// For example, 2147483647 + 5 is 2147483652 in 64 bits and is cut back to 2147483647.
std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
  // b is clamped first so that the sum itself cannot overflow 64 bits.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + std::clamp(b, 2 * lo, 2 * hi), lo, hi));
}

// Not-a-number is tested first because every comparison with it is false, so a clamp alone could
// let it through. A gain of -100 becomes -80 and 35 becomes 20.
void SaveData::ClampVolumes() {
  for (float* v : {&MusicVolume, &SFXVolume}) *v = std::isnan(*v) ? 1.0f : std::clamp(*v, kMinVolume, kMaxVolume);
}

namespace {
using JsonFields::Member;

constexpr auto kPlayerFields = JsonFields::Table(Member("isUnlocked", &PlayerData::isUnlocked));

// A field missing from this table is neither saved nor loaded. Changing a key makes the value in
// an existing file count as missing, so the record keeps its default.
constexpr auto kSaveFields = JsonFields::Table(
    Member("MusicVolume", &SaveData::MusicVolume), Member("SFXVolume", &SaveData::SFXVolume),
    Member("Level", &SaveData::Level), Member("SubLevel", &SaveData::SubLevel), Member("Coins", &SaveData::Coins),
    Member("RateCounter", &SaveData::RateCounter), Member("Vibrate", &SaveData::Vibrate),
    Member("PlayersData", &SaveData::PlayersData), Member("PelkoAdsCounter", &SaveData::PelkoAdsCounter),
    Member("PelkoAdsConditionalCounter", &SaveData::PelkoAdsConditionalCounter),
    Member("hashOfSaveData", &SaveData::hashOfSaveData));
}  // namespace

void to_json(Json& j, const PlayerData& v) { JsonFields::WriteAll(j, v, kPlayerFields); }
// List elements start from a default record, so an entry without "isUnlocked" reads as locked.
void from_json(const Json& j, PlayerData& v) { JsonFields::ReadAll(j, "PlayerData", v, kPlayerFields); }

void to_json(Json& j, const SaveData& v) { JsonFields::WriteAll(j, v, kSaveFields); }
void from_json(const Json& j, SaveData& v) { JsonFields::ReadAll(j, "the save file", v, kSaveFields); }

}  // namespace PelkoInteractive::Tessaly
