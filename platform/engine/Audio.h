#pragma once
// Audio model: clips, sources and a mixer with named decibel gains. (Filled in by the audio module.)
namespace engine {
class World;
class AudioSystem {
 public:
  void Step(World& world) {}
};
}  // namespace engine
