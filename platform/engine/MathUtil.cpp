#include "platform/engine/MathUtil.h"

#include <cmath>
#include <cstring>

namespace engine {

namespace {
// Four floats in one register; lane-wise + and * round exactly as the scalar operations do.
typedef float Lanes __attribute__((vector_size(16)));
static_assert(sizeof(glm::vec4) == sizeof(Lanes));

Lanes Load(const glm::vec4& v) {
  Lanes l;
  std::memcpy(&l, &v, sizeof l);
  return l;
}
glm::vec4 Store(Lanes l) {
  glm::vec4 v;
  std::memcpy(&v, &l, sizeof v);
  return v;
}
Lanes Abs(Lanes l) {
  typedef unsigned Bits __attribute__((vector_size(16)));
  Bits b;
  std::memcpy(&b, &l, sizeof b);
  b &= 0x7fffffffu;  // what std::abs does to a float: the sign bit cleared
  std::memcpy(&l, &b, sizeof l);
  return l;
}
}  // namespace

glm::mat4 MultiplyMatrices(const glm::mat4& a, const glm::mat4& b) {
  const Lanes a0 = Load(a[0]), a1 = Load(a[1]), a2 = Load(a[2]), a3 = Load(a[3]);
  glm::mat4 r;
  for (int j = 0; j < 4; ++j) r[j] = Store(a0 * b[j][0] + a1 * b[j][1] + a2 * b[j][2] + a3 * b[j][3]);
  return r;
}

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
  // Lane by lane the same sums as glm's matrix-vector product (added in pairs) and the per-axis
  // extents (added left to right), so the boxes keep their bits.
  const Lanes m0 = Load(m[0]), m1 = Load(m[1]), m2 = Load(m[2]), m3 = Load(m[3]);
  const Vector3 p = center(), e = extents();
  const Lanes c = (m0 * p.x + m1 * p.y) + (m2 * p.z + m3 * 1.0f);
  const Lanes ext = Abs(m0) * e.x + Abs(m1) * e.y + Abs(m2) * e.z;
  return {Vector3(Store(c - ext)), Vector3(Store(c + ext))};
}

}  // namespace engine
