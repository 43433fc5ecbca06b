#pragma once
// Tweens and sequences. (Filled in by the tween module.)
namespace engine {
class World;
class TweenSystem {
 public:
  void Step(World& world) {}
};
}  // namespace engine
