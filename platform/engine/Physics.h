#pragma once
// Physics-lite: box and mesh colliders, a layer collision matrix, trigger begin/end, rigid bodies
// and ray casts. There is no contact solver: bodies never push each other, they only fall.
//
// Triggers. Once a frame (step 2 of World.h) the physics step moves the non-kinematic bodies,
// then finds every overlapping pair of active colliders (world boxes touching, at least one of
// them a trigger, their layers colliding, not on the same object or the same body) and compares
// the pairs with last frame's. Ended pairs get OnTriggerExit, new ones OnTriggerEnter (exits
// first, then begins, each in the colliders' creation order), on every component of each
// collider's own object, with the other collider as the argument. A collider that is switched
// off (component or object) ends its pairs silently, and a destroyed one's pairs vanish silently;
// when it is back on and still overlapping, a new begin follows.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/LiveList.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace engine {

class Mesh;
class MeshFilter;
class Rigidbody;
class World;

struct Ray {
  Vector3 origin{0};
  Vector3 direction{0, 0, 1};  // unit length
  Ray() = default;
  // The direction is normalised here (a zero direction stays zero and hits nothing).
  Ray(const Vector3& origin, const Vector3& direction);
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A ray cast's result. The collider pointer is valid for the frame in which the cast ran.
struct RaycastHit {
  Vector3 point{0};
  Vector3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  int triangleIndex = -1;  // the mesh triangle hit (index into triangles / 3); -1 for boxes
  Transform* transform() const;
};

class Collider : public Component {
 public:
  bool isTrigger = false;

  // World-space box around the collider as it stands now.
  virtual Bounds bounds() const = 0;
  // The first rigid body on this object or its parents, or null. Looked up again only after the
  // world's structure changed (World::structureVersion).
  Rigidbody* attachedRigidbody() const;
  // Casts against this collider alone (whatever its activation).
  virtual bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const = 0;

  void OnDisable() override;

 protected:
  void EngineAttach() override;
  void EngineDetach() override;
  void EngineLive(bool live) override;

 private:
  friend class PhysicsWorld;
  std::uint64_t physicsId_ = 0;  // creation order among colliders
  mutable Rigidbody* body_ = nullptr;
  mutable std::uint64_t bodyVersion_ = 0;
};

// A box of size `size` centred at `center`, in the object's local units; it follows the object's
// position, rotation and scale.
class BoxCollider : public Collider {
 public:
  Vector3 center{0};
  Vector3 size{1};

  Bounds bounds() const override;
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;

 private:
  CachedWorldBounds bounds_;
};

// Collides as the box around its mesh; ray casts hit the mesh's triangles. The mesh is
// sharedMesh when set, else the own mesh of the MeshFilter on the same object (so it follows
// what that filter shows).
class MeshCollider : public Collider {
 public:
  std::shared_ptr<const Mesh> sharedMesh;

  const Mesh* mesh() const;
  Bounds bounds() const override;
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const override;

 private:
  CachedWorldBounds bounds_;
};

// A body either kinematic (moved by code, reported to triggers as it is) or falling under gravity
// in game time. While kinematic its velocity is held at zero, so a body made dynamic again starts
// from rest.
class Rigidbody : public Component {
 public:
  bool isKinematic = false;
  bool useGravity = true;
  Vector3 velocity{0};

 protected:
  void EngineDetach() override;
  void EngineLive(bool live) override;
};

namespace Physics {
inline constexpr int kAllLayers = -1;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

// The current world's layer collision matrix (layers 0 to 31; all pairs collide by default).
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);

Vector3 gravity();
void SetGravity(const Vector3& g);

// The nearest hit within maxDistance among the active colliders whose layer is in layerMask,
// triggers included unless hitTriggers is false. Boxes report triangleIndex -1.
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
             int layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
}  // namespace Physics

class PhysicsWorld {
 public:
  PhysicsWorld();

  // Step 2: bodies fall, then trigger begin/end are found and sent.
  void Step(World& world);

  void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  bool LayersCollide(int layerA, int layerB) const;
  Vector3 gravity{0, -9.81f, 0};

  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, bool hitTriggers) const;

  // Pairs overlapping after the last step (for tests and debug views).
  int overlapCount() const { return static_cast<int>(last_.size()); }
  bool AreOverlapping(const Collider& a, const Collider& b) const;

  // Engine side: registration and the silent end of a switched-off collider's pairs.
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Unregister(Rigidbody& b) { liveBodies_.Set(b, false); }
  void SetLive(Collider& c, bool live) { liveColliders_.Set(c, live); }
  void SetLive(Rigidbody& b, bool live) { liveBodies_.Set(b, live); }
  void ForgetPairs(const Collider& c);

 private:
  // What the pair test reads, copied once per collider and step so the sweep touches only this.
  struct Entry {
    Bounds box;
    Collider* collider;
    const Rigidbody* body;
    const GameObject* owner;
    std::uint32_t collidesWith;  // bit b: meets layer b
    int layer;
    bool trigger;
  };
  struct Pair {
    std::uint64_t idA, idB;  // idA < idB
    Collider* a;
    Collider* b;
    bool operator<(const Pair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
  };
  struct Pending {
    Ref<Collider> a, b;
    bool enter;
  };

  std::uint32_t ignore_[32];  // bit b of ignore_[a]: layers a and b do not collide
  std::uint64_t nextId_ = 1;
  // The switched-on colliders and bodies: the only ones steps and ray casts consider.
  LiveList<Collider> liveColliders_;
  LiveList<Rigidbody> liveBodies_;
  // Kept from frame to frame in last frame's sweep order, which a moving belt barely changes;
  // built again when a collider joins or leaves.
  std::vector<Entry> entries_;
  std::uint64_t entriesVersion_ = ~std::uint64_t{0}, entriesStructure_ = 0;
  int sweepAxis_ = -1;
  std::vector<Pair> current_, last_;
  std::vector<Pending> events_;

  void Integrate(float dt);
  void FindPairs(std::uint64_t structure);
  void Dispatch();
};

}  // namespace engine
