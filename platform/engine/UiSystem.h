#pragma once
// Routes queued pointer events to the topmost UI widget. (Filled in by the UI module.)
namespace engine {
class World;
class UiSystem {
 public:
  void Step(World& world) {}
};
}  // namespace engine
