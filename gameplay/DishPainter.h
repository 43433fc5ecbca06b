#pragma once
// Cleaning by vertex painting: the washer's cleaning head paints clean every vertex of the
// current plate's dirty mesh inside its collider's world box. While it cleans new vertices it
// leaves lather on them (the plate's own particle system, so the lather rides with the plate)
// and knocks crumbs of food off into the air.
#include <vector>

#include "gameplay/PaintKernel.h"
#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace engine {
class AudioSource;
class Collider;
class Mesh;
class MeshFilter;
class ParticleSystem;
}  // namespace engine

namespace gameplay {

class PlatformData;
class PlayerController;

class DishPainter : public engine::Component {
 public:
  engine::Ref<engine::MeshFilter> dirtyMFilter;
  engine::Ref<engine::MeshFilter> cleanMFilter;
  engine::Ref<engine::Transform> dirtyTranform;
  engine::Mesh* meshDirty = nullptr;
  engine::Mesh* meshClean = nullptr;
  engine::Ref<engine::Collider> col;
  engine::Ref<PlatformData> currentPlatform;
  engine::Ref<engine::AudioSource> aSource;
  // The crumbs' system (world space, drawn in the food's colour); the lather's is the one on the
  // plate's clean mesh. Rates are per second of cleaning new vertices.
  engine::Ref<engine::ParticleSystem> flakes;
  float foamRate = 40, flakeRate = 40;
  engine::Vector3 flakeThrow{0.5f, 1.3f, -0.35f};  // with the belt, up, towards the camera

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // A plate is assigned.
  bool HasMeshFilter() const { return static_cast<bool>(dirtyMFilter); }
  // Forgets the plate (the platform stays current); the head paints nothing until it enters
  // the next platform.
  void UnAssignFilters();

 private:
  // The assigned dirty mesh's positions as columns, copied once per assignment.
  std::vector<float> xs_, ys_, zs_;
  std::vector<engine::Vector3> blockCentre_, blockExtent_;  // local boxes of vertex blocks
  BlockBox plateBox_;                                       // around all of them
  engine::Ref<PlayerController> washer_;                    // above the head, found on the first contact
  engine::Ref<engine::ParticleSystem> foam_;                // the assigned plate's lather
  float foamOwed_ = 0, flakesOwed_ = 0;                     // fractions of a particle not yet emitted
  PlayerController* Washer();
  bool CanPaint() const;
  void Lather(const glm::mat4& toWorld, const engine::Bounds& head);
};

}  // namespace gameplay
