#pragma once
// The five plate kinds as surfaces of revolution: a profile (radius, height) turned about the
// up axis. The dirty and the clean mesh of a kind are both built from the same vertices.
#include <string>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace scenes {

struct ProfilePoint {
  float r;  // fraction of the plate's radius
  float y;  // height in local units
};

struct PlateShapeDef {
  std::string name;
  float radius;                       // local units
  std::vector<ProfilePoint> profile;  // from the centre (r = 0) out to the rim (r = 1)
  int rings;                          // samples along the profile after the centre
  int segments;                       // samples around the axis
};

struct PlateShape {
  std::string name;
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector3> normals;
  std::vector<int> triangles;  // three indices a triangle, counter-clockwise seen from above
};

// The five kinds of the game, in pool order (list positions 1 to 5).
const std::vector<PlateShapeDef>& PlateKinds();
// One vertex at the centre, then `rings` rings of `segments` vertices.
PlateShape BuildPlateShape(const PlateShapeDef& def);

}  // namespace scenes
