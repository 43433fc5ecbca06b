#pragma once
// Placement of a scene object: local position, rotation and scale under an ordered parent.
// World values are computed on demand from the parent chain (nothing is cached, so nothing can
// go stale).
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

  Vector3 localPosition{0};
  Quaternion localRotation{1, 0, 0, 0};
  Vector3 localScale{1};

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

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;

  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }
  Vector3 localEulerAngles() const { return EulerAngles(localRotation); }
  void SetLocalEulerAngles(const Vector3& degrees) { localRotation = Euler(degrees); }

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

  void Detach();
};

}  // namespace engine
