#pragma once
// Physics-lite: box and mesh colliders, a layer collision matrix, trigger begin/end, rigid
// bodies and ray casts. (Filled in by the physics module.)
namespace engine {
class World;
class PhysicsWorld {
 public:
  void Step(World& world) {}
};
}  // namespace engine
