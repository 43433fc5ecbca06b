#include "platform/engine/MathUtil.h"

#include <cmath>

namespace engine {

Quaternion Euler(const Vector3& degrees) {
  const Vector3 r = glm::radians(degrees);
  const Quaternion qx = glm::angleAxis(r.x, Vector3{1, 0, 0});
  const Quaternion qy = glm::angleAxis(r.y, Vector3{0, 1, 0});
  const Quaternion qz = glm::angleAxis(r.z, Vector3{0, 0, 1});
  return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& qIn) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m = Ry * Rx * Rz; column-major m[col][row].
  const float sx = -m[2][1];
  float x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
  const Vector3 c = Vector3(m * glm::vec4(center(), 1.0f));
  const Vector3 e = extents();
  Vector3 ext{0};
  for (int axis = 0; axis < 3; ++axis) {
    ext[axis] = std::abs(m[0][axis]) * e.x + std::abs(m[1][axis]) * e.y + std::abs(m[2][axis]) * e.z;
  }
  return {c - ext, c + ext};
}

}  // namespace engine
