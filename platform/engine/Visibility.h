#pragma once
// CPU visibility: renderer bounds against each camera's view; OnBecameInvisible.
namespace engine {
class World;
class VisibilitySystem {
 public:
  void Step(World& world) {}
};
}  // namespace engine
