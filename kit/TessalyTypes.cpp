/*
 * Converts two ad-placement records to and from JSON objects. One record carries its placement
 * name and type through enumeration text, while the other hands its values to the JSON layer as
 * they are.
 */
#include "kit/TessalyTypes.h"

namespace PelkoInteractive::Tessaly {

using JsonFields::Read;
using JsonFields::ReadEnum;

void to_json(Json& j, const AdPlacements& v) {
  // Starting from a fresh object drops whatever j held before, so the result has exactly these
  // three keys.
  j = Json::object();
  j["Use"] = v.Use;
  j["PlacementName"] = EnumText(v.PlacementName);
  j["PlacementType"] = EnumText(v.PlacementType);
}
void from_json(const Json& j, AdPlacements& v) {
  JsonFields::RequireObject(j, "AdPlacements");
  Read(j, "Use", v.Use);
  ReadEnum(j, "PlacementName", v.PlacementName);
  ReadEnum(j, "PlacementType", v.PlacementType);
}

void to_json(Json& j, const AdPlacementsServer& v) {
  j = Json::object();
  j["Placement"] = v.Placement;
  j["PlacementType"] = v.PlacementType;
  j["Use"] = v.Use;
}
void from_json(const Json& j, AdPlacementsServer& v) {
  JsonFields::RequireObject(j, "AdPlacementsServer");
  Read(j, "Placement", v.Placement);
  Read(j, "PlacementType", v.PlacementType);
  Read(j, "Use", v.Use);
}

}  // namespace PelkoInteractive::Tessaly
