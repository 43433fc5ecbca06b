#include "common/TessalyTypes.h"

namespace PelkoInteractive::Tessaly {

namespace {
using JsonFields::Member;

constexpr auto kPlacementFields =
    JsonFields::Table(Member("Use", &AdPlacements::Use), Member("PlacementName", &AdPlacements::PlacementName),
                      Member("PlacementType", &AdPlacements::PlacementType));

constexpr auto kServerPlacementFields = JsonFields::Table(Member("Placement", &AdPlacementsServer::Placement),
                                                          Member("PlacementType", &AdPlacementsServer::PlacementType),
                                                          Member("Use", &AdPlacementsServer::Use));
}  // namespace

void to_json(Json& j, const AdPlacements& v) { JsonFields::WriteAll(j, v, kPlacementFields); }
void from_json(const Json& j, AdPlacements& v) { JsonFields::ReadAll(j, "AdPlacements", v, kPlacementFields); }

void to_json(Json& j, const AdPlacementsServer& v) { JsonFields::WriteAll(j, v, kServerPlacementFields); }
void from_json(const Json& j, AdPlacementsServer& v) {
  JsonFields::ReadAll(j, "AdPlacementsServer", v, kServerPlacementFields);
}

}  // namespace PelkoInteractive::Tessaly
