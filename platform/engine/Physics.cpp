#include "platform/engine/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Check.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/World.h"

namespace engine {

// Sections: rays; colliders and their bounds; the static face; the world's physics (bodies,
// the overlap pass and trigger begin/end).

// --- Rays ---------------------------------------------------------------------------------

Ray::Ray(const Vector3& o, const Vector3& d) : origin(o) {
  const float len = glm::length(d);
  direction = len > 0 ? d / len : Vector3{0};
}

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Slab test of origin + t * dir against box; dir need not be unit length. On a hit, tNear is the
// entry (0 when the origin is inside) and axis/sign name the face entered.
bool RayBox(const Vector3& origin, const Vector3& dir, const Bounds& box, float& tNear, int& axis, float& sign) {
  float t0 = 0, t1 = kInf;
  axis = -1;
  sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(dir[i]) < 1e-12f) {
      if (origin[i] < box.min[i] || origin[i] > box.max[i]) return false;
      continue;
    }
    float a = (box.min[i] - origin[i]) / dir[i];
    float b = (box.max[i] - origin[i]) / dir[i];
    float s = -1;  // entering through the min face
    if (a > b) {
      std::swap(a, b);
      s = 1;
    }
    if (a > t0) {
      t0 = a;
      axis = i;
      sign = s;
    }
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  tNear = t0;
  return true;
}

// Möller-Trumbore, both faces; dir need not be unit length.
bool RayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c, float& t) {
  const Vector3 e1 = b - a, e2 = c - a;
  const Vector3 p = glm::cross(d, e2);
  const float det = glm::dot(e1, p);
  if (std::abs(det) < 1e-12f) return false;
  const float inv = 1.0f / det;
  const Vector3 s = o - a;
  const float u = glm::dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  const Vector3 q = glm::cross(s, e1);
  const float v = glm::dot(d, q) * inv;
  if (v < 0 || u + v > 1) return false;
  t = glm::dot(e2, q) * inv;
  return t >= 0;
}

PhysicsWorld& CurrentPhysics() { return World::Current().physics(); }

void RequireLayer(int layer, const char* where) {
  if (layer < 0 || layer > 31)
    throw SetupError(std::string(where) + ": layer " + std::to_string(layer) + " is outside 0 to 31");
}

bool IsOn(const Component& c) { return c.isActiveAndEnabled(); }

}  // namespace

// --- Colliders ----------------------------------------------------------------------------

Rigidbody* Collider::attachedRigidbody() const {
  const std::uint64_t version = world().structureVersion();
  if (bodyVersion_ != version) {
    body_ = GetComponentInParent<Rigidbody>();
    bodyVersion_ = version;
  }
  return body_;
}

void Collider::OnDisable() { world().physics().ForgetPairs(*this); }
void Collider::EngineAttach() { world().physics().Register(*this); }
void Collider::EngineDetach() { world().physics().Unregister(*this); }
void Collider::EngineLive(bool live) { world().physics().SetLive(*this, live); }

Bounds BoxCollider::bounds() const {
  const Bounds local = Bounds::FromCenterSize(center, size);
  return bounds_.Get(transform(), local, false);
}

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  if (ray.direction == Vector3{0}) return false;
  // In local space the box is axis-aligned; an affine map keeps the ray parameter, so t found
  // there is the world distance along the unit world direction.
  const glm::mat4 toWorld = transform().localToWorldMatrix();
  const glm::mat4 toLocal = glm::inverse(toWorld);
  const Vector3 o = Vector3(toLocal * glm::vec4(ray.origin, 1));
  const Vector3 d = Vector3(toLocal * glm::vec4(ray.direction, 0));
  float t;
  int axis;
  float sign;
  if (!RayBox(o, d, Bounds::FromCenterSize(center, size), t, axis, sign) || t > maxDistance) return false;
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  Vector3 n{0};
  if (axis >= 0) n[axis] = sign;
  const Vector3 wn = glm::transpose(glm::inverse(glm::mat3(toWorld))) * n;
  hit.normal = axis >= 0 && glm::length(wn) > 0 ? glm::normalize(wn) : -ray.direction;
  hit.collider = const_cast<BoxCollider*>(this);
  hit.triangleIndex = -1;
  return true;
}

const Mesh* MeshCollider::mesh() const {
  if (sharedMesh) return sharedMesh.get();
  const MeshFilter* f = GetComponent<MeshFilter>();
  return f ? &f->mesh() : nullptr;
}

Bounds MeshCollider::bounds() const {
  const Mesh* mesh = this->mesh();
  const bool point = !mesh || mesh->vertexCount() == 0;
  const Bounds local = point ? Bounds{} : mesh->bounds();
  return bounds_.Get(transform(), local, point);
}

bool MeshCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  const Mesh* mesh = this->mesh();
  if (!mesh || mesh->triangleCount() == 0 || ray.direction == Vector3{0}) return false;
  const glm::mat4 toWorld = transform().localToWorldMatrix();
  const glm::mat4 toLocal = glm::inverse(toWorld);
  const Vector3 o = Vector3(toLocal * glm::vec4(ray.origin, 1));
  const Vector3 d = Vector3(toLocal * glm::vec4(ray.direction, 0));
  float tBox;
  int axis;
  float sign;
  if (!RayBox(o, d, mesh->bounds(), tBox, axis, sign) || tBox > maxDistance) return false;
  const auto& v = mesh->vertices();
  const auto& tri = mesh->triangles();
  float best = maxDistance;
  int bestTri = -1;
  for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
    float t;
    if (RayTriangle(o, d, v[tri[i]], v[tri[i + 1]], v[tri[i + 2]], t) && t <= best) {
      if (bestTri >= 0 && t == best) continue;  // the first of equal hits wins
      best = t;
      bestTri = static_cast<int>(i / 3);
    }
  }
  if (bestTri < 0) return false;
  const Vector3 a = v[tri[bestTri * 3]], b = v[tri[bestTri * 3 + 1]], c = v[tri[bestTri * 3 + 2]];
  Vector3 n = glm::transpose(glm::inverse(glm::mat3(toWorld))) * glm::cross(b - a, c - a);
  n = glm::length(n) > 0 ? glm::normalize(n) : -ray.direction;
  if (glm::dot(n, ray.direction) > 0) n = -n;  // face the ray
  hit.distance = best;
  hit.point = ray.GetPoint(best);
  hit.normal = n;
  hit.collider = const_cast<MeshCollider*>(this);
  hit.triangleIndex = bestTri;
  return true;
}

void Rigidbody::EngineDetach() { world().physics().Unregister(*this); }
void Rigidbody::EngineLive(bool live) { world().physics().SetLive(*this, live); }

// --- Static face --------------------------------------------------------------------------

namespace Physics {
void IgnoreLayerCollision(int a, int b, bool ignore) { CurrentPhysics().IgnoreLayerCollision(a, b, ignore); }
bool GetIgnoreLayerCollision(int a, int b) { return CurrentPhysics().GetIgnoreLayerCollision(a, b); }
Vector3 gravity() { return CurrentPhysics().gravity; }
void SetGravity(const Vector3& g) { CurrentPhysics().gravity = g; }
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, bool hitTriggers) {
  return CurrentPhysics().Raycast(ray, hit, maxDistance, layerMask, hitTriggers);
}
}  // namespace Physics

// --- The world's physics ------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
  std::fill(std::begin(ignore_), std::end(ignore_), 0u);
  // Room for a long belt's colliders and a crowded frame's pairs: a list that grows in play
  // allocates in the middle of a frame.
  entries_.reserve(256);
  current_.reserve(256);
  last_.reserve(256);
  events_.reserve(256);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  RequireLayer(a, "Physics::IgnoreLayerCollision");
  RequireLayer(b, "Physics::IgnoreLayerCollision");
  const std::uint32_t ba = 1u << a, bb = 1u << b;
  if (ignore) {
    ignore_[a] |= bb;
    ignore_[b] |= ba;
  } else {
    ignore_[a] &= ~bb;
    ignore_[b] &= ~ba;
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  RequireLayer(a, "Physics::GetIgnoreLayerCollision");
  RequireLayer(b, "Physics::GetIgnoreLayerCollision");
  return (ignore_[a] >> b) & 1u;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return true;  // GameObject::layer is not range-checked
  return !((ignore_[a] >> b) & 1u);
}

void PhysicsWorld::Register(Collider& c) { c.physicsId_ = nextId_++; }

void PhysicsWorld::Unregister(Collider& c) {
  ForgetPairs(c);
  liveColliders_.Set(c, false);
}

void PhysicsWorld::ForgetPairs(const Collider& c) {
  std::erase_if(last_, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
}

bool PhysicsWorld::AreOverlapping(const Collider& a, const Collider& b) const {
  for (const Pair& p : last_)
    if ((p.a == &a && p.b == &b) || (p.a == &b && p.b == &a)) return true;
  return false;
}

void PhysicsWorld::Step(World& world) {
  Integrate(world.deltaTime());
  FindPairs(world.structureVersion());
  Dispatch();
}

void PhysicsWorld::Integrate(float dt) {
  for (Rigidbody* b : liveBodies_) {
    if (b->isKinematic) {
      b->velocity = Vector3{0};
      continue;
    }
    if (b->useGravity) b->velocity += gravity * dt;
    if (b->velocity != Vector3{0}) {
      Transform& t = b->transform();
      t.SetPosition(t.position() + b->velocity * dt);
    }
  }
}

void PhysicsWorld::FindPairs(std::uint64_t structure) {
  if (entriesVersion_ != liveColliders_.version()) {
    entries_.clear();
    for (Collider* c : liveColliders_) entries_.push_back({Bounds{}, c, nullptr, nullptr, 0, 0, false});
    entriesVersion_ = liveColliders_.version();
    entriesStructure_ = 0;
    sweepAxis_ = -1;
  }
  // Bodies and owners are looked up again only after the world's structure changed.
  const bool sameStructure = entriesStructure_ == structure;
  entriesStructure_ = structure;
  for (Entry& e : entries_) {
    const Collider* c = e.collider;
    if (!sameStructure) {
      e.body = c->attachedRigidbody();
      e.owner = &c->gameObject();
    }
    const GameObject& owner = *e.owner;
    const bool ranged = owner.layer >= 0 && owner.layer <= 31;  // a layer outside meets every layer
    e.box = c->bounds();
    e.collidesWith = ranged ? ~ignore_[owner.layer] : ~0u;
    e.layer = owner.layer;
    e.trigger = c->isTrigger;
  }
  // Sweep along the axis the boxes spread furthest on: after sorting by the boxes' low ends, only
  // boxes starting before one's high end can touch it. The pairs are sorted afterwards, so the
  // axis and the order of equal ends change nothing but the work.
  Vector3 low{std::numeric_limits<float>::infinity()}, high{-std::numeric_limits<float>::infinity()};
  for (const Entry& e : entries_) {
    low = glm::min(low, e.box.min);
    high = glm::max(high, e.box.min);
  }
  const Vector3 spread = high - low;
  const int axis = spread.y > spread.x && spread.y >= spread.z ? 1 : spread.z > spread.x ? 2 : 0;
  const auto before = [axis](const Entry& l, const Entry& r) { return l.box.min[axis] < r.box.min[axis]; };
  // Last frame's order is nearly this frame's: insertion moves each box only past those it
  // overtook. A scene that was shuffled (everything moved far at once) is sorted outright instead.
  bool byInsertion = axis == sweepAxis_;
  std::size_t shifts = 0;
  const std::size_t budget = 8 * entries_.size();
  for (std::size_t i = 1; byInsertion && i < entries_.size(); ++i) {
    if (!before(entries_[i], entries_[i - 1])) continue;
    const Entry moving = entries_[i];
    std::size_t j = i;
    for (; j > 0 && before(moving, entries_[j - 1]); --j) entries_[j] = entries_[j - 1];
    entries_[j] = moving;
    shifts += i - j;
    byInsertion = shifts <= budget;
  }
  if (!byInsertion) std::sort(entries_.begin(), entries_.end(), before);
  sweepAxis_ = axis;
  current_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& a = entries_[i];
    for (std::size_t j = i + 1; j < entries_.size() && entries_[j].box.min[axis] <= a.box.max[axis]; ++j) {
      const Entry& b = entries_[j];
      if (!a.trigger && !b.trigger) continue;
      if (!a.box.Intersects(b.box)) continue;
      if (a.owner == b.owner || (a.body && a.body == b.body)) continue;
      if (b.layer >= 0 && b.layer <= 31 && !((a.collidesWith >> b.layer) & 1u)) continue;
      Collider* x = a.collider;
      Collider* y = b.collider;
      if (x->physicsId_ > y->physicsId_) std::swap(x, y);
      current_.push_back({x->physicsId_, y->physicsId_, x, y});
    }
  }
  std::sort(current_.begin(), current_.end());

  // Compare with last frame. Pairs in last_ always refer to live colliders (a deleted collider's
  // pairs are forgotten at once); one that is switched off ended silently when it went off.
  events_.clear();
  std::size_t i = 0, j = 0;
  while (i < last_.size() || j < current_.size()) {
    if (j == current_.size() || (i < last_.size() && last_[i] < current_[j])) {
      const Pair& p = last_[i++];
      if (IsOn(*p.a) && IsOn(*p.b)) events_.push_back({Ref<Collider>(p.a), Ref<Collider>(p.b), false});
    } else if (i == last_.size() || current_[j] < last_[i]) {
      const Pair& p = current_[j++];
      events_.push_back({Ref<Collider>(p.a), Ref<Collider>(p.b), true});
    } else {
      ++i;
      ++j;
    }
  }
  last_.swap(current_);
}

namespace {
void SendTrigger(Collider& self, Collider& other, bool enter) {
  GameObject& go = self.gameObject();
  const Ref<GameObject> alive(go);  // a callback may delete the object (a scene loaded at once)
  const auto& comps = go.components();
  const std::size_t n = comps.size();  // components added by a callback wait for the next pair
  for (std::size_t k = 0; k < n && alive && k < comps.size(); ++k) {
    Component* c = comps[k].get();
    if (enter)
      World::Guard([&] { c->OnTriggerEnter(other); }, "OnTriggerEnter");
    else
      World::Guard([&] { c->OnTriggerExit(other); }, "OnTriggerExit");
  }
}
}  // namespace

void PhysicsWorld::Dispatch() {
  // Callbacks may switch colliders off, destroy objects or load scenes: each event is checked
  // against the state at the moment it is sent.
  // Exits before begins: a collider that moves from one region into the next in a single frame
  // leaves the first before it enters the second.
  for (const bool enter : {false, true}) {
    for (std::size_t k = 0; k < events_.size(); ++k) {
      if (events_[k].enter != enter) continue;
      Collider* a = events_[k].a.get();
      Collider* b = events_[k].b.get();
      if (!a || !b || !IsOn(*a) || !IsOn(*b)) continue;
      SendTrigger(*a, *b, enter);
      if (!events_[k].a || !events_[k].b || !IsOn(*a) || !IsOn(*b)) continue;
      SendTrigger(*b, *a, enter);
    }
  }
  events_.clear();
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, bool hitTriggers) const {
  bool found = false;
  float best = maxDistance;
  RaycastHit candidate;
  for (const Collider* c : liveColliders_) {
    if (!hitTriggers && c->isTrigger) continue;
    const int layer = c->gameObject().layer;
    if (layer >= 0 && layer < 32 && !((static_cast<std::uint32_t>(layerMask) >> layer) & 1u)) continue;
    if (c->Raycast(ray, candidate, best) && (!found || candidate.distance < best)) {
      hit = candidate;
      best = candidate.distance;
      found = true;
    }
  }
  return found;
}

}  // namespace engine
