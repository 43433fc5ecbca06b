#pragma once
// The kit's enumerations and its ad-placement records. Values are fixed; the text form of a value
// is its enumerator name (Scenes names double as scene names).
#include <cstdint>
#include <string>
#include <utility>

#include "common/EnumText.h"
#include "common/JsonFields.h"
#include "common/SharedTypes.h"

namespace PelkoInteractive::Tessaly {

enum class Scenes : std::int32_t {
  SplashScreen = 0,
  MainMenu = 1,
  LoadingScreen = 2,
  PlayerSelection = 3,
  GamePlay = 4
};

enum class SoundType : std::int32_t {
  GameSplash = 0,
  MenusMusic = 1,
  GamePlayMusic = 2,
  LevelComplete = 3,
  LevelFailed = 4,
  ButtonPressed = 5,
  CountDown = 6,
  VirtualItemPurchased = 7
};

enum class ItemPurchaseTypes : std::int32_t { None = 0, LevelBased = 1, VirtualItem = 2 };

enum class CurrencyTypes : std::int32_t { Coins = 0, Other = 1 };

enum class RewardMultipliers : std::int32_t { Level = 0, Score = 1 };

enum class CampaignType : std::int32_t {
  LocalCampaign = 0,
  BrandCampaign = 1,
  CategoryCampaign = 2,
  UniversalCampaign = 3
};

// Where and which ads show: at most one entry per name is used, the first in list order.
struct AdPlacements {
  bool Use = false;
  Shared::PlacementNames PlacementName = Shared::PlacementNames::MainMenu;
  Shared::PlacementTypes PlacementType = Shared::PlacementTypes::Network;
  AdPlacements() = default;
  AdPlacements(bool use, Shared::PlacementNames placementName, Shared::PlacementTypes placementType)
      : Use(use), PlacementName(placementName), PlacementType(placementType) {}
  bool operator==(const AdPlacements&) const = default;
};

// The product server's form of a placement: names as text, Use as an integer (non-zero: true).
struct AdPlacementsServer {
  std::string Placement;
  std::string PlacementType;
  std::int32_t Use = 0;
  AdPlacementsServer() = default;
  AdPlacementsServer(std::string placement, std::string placementType, std::int32_t use)
      : Placement(std::move(placement)), PlacementType(std::move(placementType)), Use(use) {}
  bool operator==(const AdPlacementsServer&) const = default;
};

// JSON by field name; enumerations are written by name and read by name or declared value.
void to_json(Json& j, const AdPlacements& v);
void from_json(const Json& j, AdPlacements& v);
void to_json(Json& j, const AdPlacementsServer& v);
void from_json(const Json& j, AdPlacementsServer& v);

}  // namespace PelkoInteractive::Tessaly

namespace PelkoInteractive {
template <> struct EnumTable<Tessaly::Scenes> {
  using T = Tessaly::Scenes;
  static constexpr std::pair<T, std::string_view> entries[] = {{T::SplashScreen, "SplashScreen"},
                                                               {T::MainMenu, "MainMenu"},
                                                               {T::LoadingScreen, "LoadingScreen"},
                                                               {T::PlayerSelection, "PlayerSelection"},
                                                               {T::GamePlay, "GamePlay"}};
};
template <> struct EnumTable<Tessaly::SoundType> {
  using T = Tessaly::SoundType;
  static constexpr std::pair<T, std::string_view> entries[] = {
      {T::GameSplash, "GameSplash"},       {T::MenusMusic, "MenusMusic"},
      {T::GamePlayMusic, "GamePlayMusic"}, {T::LevelComplete, "LevelComplete"},
      {T::LevelFailed, "LevelFailed"},     {T::ButtonPressed, "ButtonPressed"},
      {T::CountDown, "CountDown"},         {T::VirtualItemPurchased, "VirtualItemPurchased"}};
};
template <> struct EnumTable<Tessaly::ItemPurchaseTypes> {
  using T = Tessaly::ItemPurchaseTypes;
  static constexpr std::pair<T, std::string_view> entries[] = {
      {T::None, "None"}, {T::LevelBased, "LevelBased"}, {T::VirtualItem, "VirtualItem"}};
};
template <> struct EnumTable<Tessaly::CurrencyTypes> {
  using T = Tessaly::CurrencyTypes;
  static constexpr std::pair<T, std::string_view> entries[] = {{T::Coins, "Coins"}, {T::Other, "Other"}};
};
template <> struct EnumTable<Tessaly::RewardMultipliers> {
  using T = Tessaly::RewardMultipliers;
  static constexpr std::pair<T, std::string_view> entries[] = {{T::Level, "Level"}, {T::Score, "Score"}};
};
template <> struct EnumTable<Tessaly::CampaignType> {
  using T = Tessaly::CampaignType;
  static constexpr std::pair<T, std::string_view> entries[] = {{T::LocalCampaign, "LocalCampaign"},
                                                               {T::BrandCampaign, "BrandCampaign"},
                                                               {T::CategoryCampaign, "CategoryCampaign"},
                                                               {T::UniversalCampaign, "UniversalCampaign"}};
};
}  // namespace PelkoInteractive
