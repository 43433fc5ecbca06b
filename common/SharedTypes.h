#pragma once
// The enumerations and small records that the kit, the mediation wrapper and the house ads share
// with the product server. Values are fixed (they travel as integers and as names); the text form
// of a value is its enumerator name, case-sensitive (EnumText.h).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/EnumText.h"
#include "common/JsonFields.h"

namespace PelkoInteractive::Shared {

enum class Brands : std::int32_t { Pondera = 0, Calvix = 1, Orlume = 2, Wendrake = 3 };

enum class Platforms : std::int32_t { Google = 0, Apple = 1, Amazon = 2, UDP = 3 };

enum class ProjectCategory : std::int32_t {
  Action = 0,
  Adventure = 1,
  Arcade = 2,
  Board = 3,
  Card = 4,
  Casino = 5,
  Casual = 6,
  Education = 7,
  Music = 8,
  Puzzle = 9,
  Racing = 10,
  RolePlaying = 11,
  Simulation = 12,
  Sports = 13,
  Strategy = 14,
  Trivia = 15,
  Word = 16
};

// Which ad source a placement draws on.
enum class PlacementTypes : std::int32_t { Network = 0, CrossPromo = 1, Both = 2 };

enum class PlacementNames : std::int32_t {
  MainMenu = 0,
  LevelSelection = 1,
  PlayerSelection = 2,
  LoadingScreen = 3,
  PauseScreen = 4,
  LevelComplete = 5,
  LevelFailed = 6
};

// There is no value 0.
enum class AdTypes : std::int32_t { ICON = 1, INTERSTITIAL = 2, NATIVE = 3, VIDEO = 4, BANNER = 5, REWARDED = 6 };

enum class Orientation : std::int32_t { Landscape = 0, Portrait = 1 };

// The ad-mediation SDK's app key for one store platform (Platform holds a Platforms name).
struct MediationData {
  std::string MediationKey;
  std::string Platform;
  MediationData() = default;
  MediationData(std::string mediationKey, std::string platform)
      : MediationKey(std::move(mediationKey)), Platform(std::move(platform)) {}
  bool operator==(const MediationData&) const = default;
};

// One sync result of the project-meta record (SyncType holds a SharedUtils::SyncTypes name).
struct ProjectComplete {
  std::string Platform;
  std::string SyncType;
  bool IsSynced = false;
  ProjectComplete() = default;
  ProjectComplete(std::string platform, std::string syncType, bool isSynced)
      : Platform(std::move(platform)), SyncType(std::move(syncType)), IsSynced(isSynced) {}
  bool operator==(const ProjectComplete&) const = default;
};

struct AdComplete {
  std::string Platform;
  std::string SyncType;
  bool IsSynced = false;
  std::int32_t SyncCounter = 0;
  std::vector<std::string> FileName;
  AdComplete() = default;
  AdComplete(std::string platform, std::string syncType, bool isSynced)
      : Platform(std::move(platform)), SyncType(std::move(syncType)), IsSynced(isSynced) {}
  bool operator==(const AdComplete&) const = default;
};

// The optional record of sync results that the studio's release tooling leaves beside the data.
struct ProjectMeta {
  std::int32_t ProjectId = 0;
  std::string ProjectVersion;
  std::vector<ProjectComplete> CheckList;
  std::optional<std::vector<AdComplete>> AdCompleted;  // absent unless given
  ProjectMeta() = default;
  ProjectMeta(std::int32_t projectId, std::string projectVersion)
      : ProjectId(projectId), ProjectVersion(std::move(projectVersion)) {}
  ProjectMeta(std::int32_t projectId, std::string projectVersion, std::vector<ProjectComplete> checkList,
              std::vector<AdComplete> adCompleted)
      : ProjectId(projectId),
        ProjectVersion(std::move(projectVersion)),
        CheckList(std::move(checkList)),
        AdCompleted(std::move(adCompleted)) {}
  bool operator==(const ProjectMeta&) const = default;
};

// JSON by field name. Reading keeps the defaults of missing members and throws JsonReadError on
// members of the wrong type.
void to_json(Json& j, const MediationData& v);
void from_json(const Json& j, MediationData& v);
void to_json(Json& j, const ProjectComplete& v);
void from_json(const Json& j, ProjectComplete& v);
void to_json(Json& j, const AdComplete& v);
void from_json(const Json& j, AdComplete& v);
void to_json(Json& j, const ProjectMeta& v);
void from_json(const Json& j, ProjectMeta& v);

}  // namespace PelkoInteractive::Shared

namespace PelkoInteractive {
template <> struct EnumTable<Shared::Brands> {
  static constexpr std::pair<Shared::Brands, std::string_view> entries[] = {{Shared::Brands::Pondera, "Pondera"},
                                                                            {Shared::Brands::Calvix, "Calvix"},
                                                                            {Shared::Brands::Orlume, "Orlume"},
                                                                            {Shared::Brands::Wendrake, "Wendrake"}};
};
template <> struct EnumTable<Shared::Platforms> {
  static constexpr std::pair<Shared::Platforms, std::string_view> entries[] = {{Shared::Platforms::Google, "Google"},
                                                                               {Shared::Platforms::Apple, "Apple"},
                                                                               {Shared::Platforms::Amazon, "Amazon"},
                                                                               {Shared::Platforms::UDP, "UDP"}};
};
template <> struct EnumTable<Shared::ProjectCategory> {
  using C = Shared::ProjectCategory;
  static constexpr std::pair<C, std::string_view> entries[] = {{C::Action, "Action"},
                                                               {C::Adventure, "Adventure"},
                                                               {C::Arcade, "Arcade"},
                                                               {C::Board, "Board"},
                                                               {C::Card, "Card"},
                                                               {C::Casino, "Casino"},
                                                               {C::Casual, "Casual"},
                                                               {C::Education, "Education"},
                                                               {C::Music, "Music"},
                                                               {C::Puzzle, "Puzzle"},
                                                               {C::Racing, "Racing"},
                                                               {C::RolePlaying, "RolePlaying"},
                                                               {C::Simulation, "Simulation"},
                                                               {C::Sports, "Sports"},
                                                               {C::Strategy, "Strategy"},
                                                               {C::Trivia, "Trivia"},
                                                               {C::Word, "Word"}};
};
template <> struct EnumTable<Shared::PlacementTypes> {
  static constexpr std::pair<Shared::PlacementTypes, std::string_view> entries[] = {
      {Shared::PlacementTypes::Network, "Network"},
      {Shared::PlacementTypes::CrossPromo, "CrossPromo"},
      {Shared::PlacementTypes::Both, "Both"}};
};
template <> struct EnumTable<Shared::PlacementNames> {
  using P = Shared::PlacementNames;
  static constexpr std::pair<P, std::string_view> entries[] = {{P::MainMenu, "MainMenu"},
                                                               {P::LevelSelection, "LevelSelection"},
                                                               {P::PlayerSelection, "PlayerSelection"},
                                                               {P::LoadingScreen, "LoadingScreen"},
                                                               {P::PauseScreen, "PauseScreen"},
                                                               {P::LevelComplete, "LevelComplete"},
                                                               {P::LevelFailed, "LevelFailed"}};
};
template <> struct EnumTable<Shared::AdTypes> {
  using A = Shared::AdTypes;
  static constexpr std::pair<A, std::string_view> entries[] = {{A::ICON, "ICON"},     {A::INTERSTITIAL, "INTERSTITIAL"},
                                                               {A::NATIVE, "NATIVE"}, {A::VIDEO, "VIDEO"},
                                                               {A::BANNER, "BANNER"}, {A::REWARDED, "REWARDED"}};
};
template <> struct EnumTable<Shared::Orientation> {
  static constexpr std::pair<Shared::Orientation, std::string_view> entries[] = {
      {Shared::Orientation::Landscape, "Landscape"}, {Shared::Orientation::Portrait, "Portrait"}};
};
}  // namespace PelkoInteractive
