#pragma once
// Placement of a scene object: local position, rotation and scale under an ordered parent.
// The world matrix and rotation are cached: every local change and every re-parenting marks the
// object and its whole subtree stale, and the next read recomputes from the parent chain. The
// local values are therefore only written through their setters.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform final : public Object {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& value);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& value);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& value);

  GameObject& gameObject() const { return *owner_; }

  // Parent and children, in sibling order.
  Transform* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // First direct child with this name, or null.
  Transform* Find(std::string_view childName) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  // Re-parents; with worldPositionStays the world placement is kept, else the local values are.
  // Activation of the subtree follows the new parent.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  bool IsChildOf(const Transform& other) const;
  // Room for this many children without growing the list: for templates whose copies take a
  // child in steady frames (a pooled object parented to them), so the first one does not allocate.
  void ReserveChildren(int count);

  const glm::mat4& localToWorldMatrix() const {
    if (worldStale_) RecomputeWorld();
    return world_;
  }
  // Changes each time the world matrix is recomputed (read it after localToWorldMatrix): values
  // derived from the matrix can be kept while it stays the same.
  std::uint64_t worldStamp() const { return worldStamp_; }
  glm::mat4 worldToLocalMatrix() const;

  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }
  Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }

  Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }
  Vector3 up() const { return rotation() * Vector3{0, 1, 0}; }
  Vector3 forward() const { return rotation() * Vector3{0, 0, 1}; }

  // Rotates by degrees about axis, the axis given in local (Self) or world coordinates.
  void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1};
  // Stale caches: a stale object's whole subtree is stale too (a child's cache is only ever
  // filled after its parent's), which lets Invalidate stop at the first stale object.
  mutable glm::mat4 world_{1.0f};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable std::uint64_t worldStamp_ = 0;
  mutable bool worldStale_ = true;
  mutable bool rotationStale_ = true;

  void Detach();
  void Invalidate();
  void RecomputeWorld() const;
};

// A world-space box derived from a transform and a local box, recomputed only when the world
// matrix or the local box changed: physics, visibility, the renderer and game code asking in one
// frame share one computation.
class CachedWorldBounds {
 public:
  // The local box under t's world matrix; with `point`, the point at t's world position instead.
  const Bounds& Get(const Transform& t, const Bounds& local, bool point) const {
    const glm::mat4& m = t.localToWorldMatrix();
    if (stamp_ != t.worldStamp() || point_ != point || local_.min != local.min || local_.max != local.max) {
      const Vector3 p = Vector3(m[3]);
      box_ = point ? Bounds{p, p} : local.Transformed(m);
      stamp_ = t.worldStamp();
      local_ = local;
      point_ = point;
    }
    return box_;
  }

 private:
  mutable Bounds box_, local_;
  mutable std::uint64_t stamp_ = 0;
  mutable bool point_ = false;
};

}  // namespace engine
