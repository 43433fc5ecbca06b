#pragma once
// Small math vocabulary on top of glm: Euler angles in degrees (Z, then X, then Y, as the
// content authoring tools use), bounds, colours.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Color = glm::vec4;  // RGBA, 0 to 1

namespace colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
}  // namespace colors

inline const Quaternion kIdentityRotation{1, 0, 0, 0};

// Rotation from Euler angles in degrees: roll about Z first, then X, then Y.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
// The inverse of Euler: angles in degrees, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);

// a * b, bit for bit what glm's operator* gives (each entry the same four products summed left to
// right, nothing fused), a column's four rows at a time: the world matrices of a moving belt are
// rebuilt every frame.
glm::mat4 MultiplyMatrices(const glm::mat4& a, const glm::mat4& b);

// Axis-aligned box in world space.
struct Bounds {
  Vector3 min{0};
  Vector3 max{0};

  static Bounds FromCenterSize(const Vector3& center, const Vector3& size) {
    return {center - size * 0.5f, center + size * 0.5f};
  }
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
  Vector3 extents() const { return (max - min) * 0.5f; }
  bool Contains(const Vector3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
  bool Intersects(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
  void Encapsulate(const Vector3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  // The world box of this local box under matrix m.
  Bounds Transformed(const glm::mat4& m) const;
};

}  // namespace engine
