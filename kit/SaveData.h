#pragma once
// The progress record: everything the game keeps between runs. One live record,
// SaveData::Instance, stored in full by TSK_SaveSystem::SaveProgress() after every change.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/JsonFields.h"

namespace PelkoInteractive::Tessaly {

struct PlayerData {
  bool isUnlocked = false;  // the character at this index may be played
  PlayerData() = default;
  explicit PlayerData(bool unlocked) : isUnlocked(unlocked) {}
  bool operator==(const PlayerData&) const = default;
};

class SaveData {
 public:
  // The live record: empty until the game manager installs one, replaced by a new default
  // record on a reset. Read it when a value is needed; do not keep a reference across a load.
  static inline std::unique_ptr<SaveData> Instance;

  // Fields in declaration order, which is also the order of the members in the file.
  float MusicVolume = 1.0f;  // decibels (0 on, -80 muted)
  float SFXVolume = 1.0f;    // decibels
  std::int32_t Level = 1;
  std::int32_t SubLevel = 0;
  std::int32_t Coins = 0;
  std::int32_t RateCounter = 0;
  bool Vibrate = true;
  std::vector<PlayerData> PlayersData;
  std::int32_t PelkoAdsCounter = 0;
  std::int32_t PelkoAdsConditionalCounter = 0;
  std::string hashOfSaveData;  // lower-case hex SHA-256 of the canonical copy

  SaveData() = default;
  // The eight progress values; volumes stay 1.0 and the digest stays empty.
  SaveData(std::int32_t level, std::int32_t subLevel, std::int32_t coins, std::vector<PlayerData> players,
           std::int32_t pelkoAdsCounter, std::int32_t pelkoAdsConditionalCounter, std::int32_t rateCounter,
           bool vibrate);

  // The canonical copy of the live record (not of this object): its progress values, volumes
  // 1.0 and an empty digest. Requires a live record.
  SaveData SaveObjectCreator() const;

  // Volumes are mixer gains in decibels: kept within [kMinVolume, kMaxVolume] (a value beyond
  // float range would be written as null and the next load would fail); not a number gives 1.0.
  static constexpr float kMinVolume = -80.0f;
  static constexpr float kMaxVolume = 20.0f;
  void ClampVolumes();

  bool operator==(const SaveData&) const = default;
};

// a + b held to the 32-bit range: a counter at its limit stays there instead of wrapping.
std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b);

// The file form: every field under its name, in declaration order. Reading overwrites only the
// members present and throws JsonReadError on a member of the wrong JSON type (the record is then
// left as it was).
void to_json(Json& j, const PlayerData& v);
void from_json(const Json& j, PlayerData& v);
void to_json(Json& j, const SaveData& v);
void from_json(const Json& j, SaveData& v);

}  // namespace PelkoInteractive::Tessaly
