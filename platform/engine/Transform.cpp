/*
 * Keeps the parent links and child lists of the scene tree in step and derives world placement
 * from the local values. Setters store a local value and mark the subtree's caches stale; a later
 * read of the matrix or rotation recomputes it, pulling in the parent's first. World-space setters
 * convert into the parent's space and go through the local setters. The matrix and the rotation go
 * stale together but are refilled separately.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
  // The message is built only on failure: walking the children must not allocate.
  if (index < 0 || index >= childCount())
    throw SetupError("Transform::GetChild: index " + std::to_string(index) + " out of range on '" + owner_->name +
                     "' (it has " + std::to_string(childCount()) + " children)");
  return children_[index];
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->owner_->name == childName) return c;
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  owner_->world().StructureChanged();
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  s.push_back(this);
}

// Counts the object as its own child, so SetParent's check also refuses parenting an object to
// itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::ReserveChildren(int count) {
  if (count > 0) children_.reserve(static_cast<std::size_t>(count));
}

// Leaves the caches as they are; SetParent invalidates once the new link is set.
void Transform::Detach() {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  // Setting the same parent again changes nothing, not even the sibling order.
  if (newParent == parent_) return;
  // The message is built only on failure: re-parenting is part of steady frames (pools).
  if (newParent && newParent->IsChildOf(*this))
    throw SetupError("Transform::SetParent: '" + owner_->name + "' cannot become a child of its own descendant");
  Vector3 wPos{0};
  Quaternion wRot{1, 0, 0, 0};
  Vector3 wScale{1};
  // Read before Detach, because these getters go through the old parent.
  if (worldPositionStays) {
    wPos = position();
    wRot = rotation();
    wScale = lossyScale();
  }
  owner_->world().StructureChanged();
  Detach();
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(this);
  }
  Invalidate();
  if (worldPositionStays) {
    SetPosition(wPos);
    SetRotation(wRot);
    // A world scale of 6 under a parent scale of 2 becomes 3 locally. An axis the parent scales by
    // 0 gets 0 instead of a division by zero.
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1};
    SetLocalScale(
        Vector3{ps.x != 0 ? wScale.x / ps.x : 0, ps.y != 0 ? wScale.y / ps.y : 0, ps.z != 0 ? wScale.z / ps.z : 0});
  }
  owner_->world().RefreshActivation(*owner_);
}

void Transform::Invalidate() {
  // Both flags must be set to stop here: with only one stale, descendants may still hold a fresh
  // copy of the other.
  if (worldStale_ && rotationStale_) return;
  worldStale_ = rotationStale_ = true;
  for (Transform* c : children_) c->Invalidate();
}

void Transform::SetLocalPosition(const Vector3& value) {
  localPosition_ = value;
  Invalidate();
}

void Transform::SetLocalRotation(const Quaternion& value) {
  localRotation_ = value;
  Invalidate();
}

void Transform::SetLocalScale(const Vector3& value) {
  localScale_ = value;
  Invalidate();
}

void Transform::RecomputeWorld() const {
  glm::mat4 local(1.0f);
  const Quaternion& q = localRotation_;
  // The bit comparison lets only +0 through; -0 equals 0 under == but takes the full product.
  if (q.w == 1.0f && std::bit_cast<std::uint32_t>(q.x) == 0 && std::bit_cast<std::uint32_t>(q.y) == 0 &&
      std::bit_cast<std::uint32_t>(q.z) == 0 && localScale_ == Vector3{1}) {
    // Unrotated and unscaled (most of a belt): the product below comes to the identity with the
    // position in the last column, where a -0 is summed to +0; adding +0 gives those bits.
    local[3] = glm::vec4(localPosition_ + Vector3{0.0f}, 1.0f);
  } else {
    local = MultiplyMatrices(
        MultiplyMatrices(glm::translate(glm::mat4(1.0f), localPosition_), glm::mat4_cast(localRotation_)),
        glm::scale(glm::mat4(1.0f), localScale_));
  }
  world_ = parent_ ? MultiplyMatrices(parent_->localToWorldMatrix(), local) : local;
  worldStale_ = false;
  // Shared by all transforms and first handed out as 1, so no two recomputations carry the same
  // stamp and CachedWorldBounds' initial 0 never matches a computed matrix.
  static std::uint64_t stamps = 0;  // main thread only, as the whole scene is
  worldStamp_ = ++stamps;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// Needs only the parent's matrix, so this object's own cache may stay stale.
Vector3 Transform::position() const {
  return parent_ ? Vector3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
  SetLocalPosition(parent_ ? Vector3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.0f)) : world);
}

Quaternion Transform::rotation() const {
  if (rotationStale_) {
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    rotationStale_ = false;
  }
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
  // Solves world = parent * local for local.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

// Multiplies scales axis by axis up the chain, uncached and ignoring rotations between the levels.
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
  // The axis may have any length except zero, as it is normalized here.
  const Quaternion q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

}  // namespace engine
