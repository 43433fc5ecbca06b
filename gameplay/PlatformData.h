#pragma once
// One conveyor platform: moves along the conveyor, carries a plate or an obstacle, holds the
// per-vertex cleaning state of its plate, and recycles itself when it has left the view.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace engine {
class Mesh;
class MeshFilter;
}  // namespace engine

namespace gameplay {

enum class SnapAxis { X = 1, Y = 2, Z = 4 };

class PlatformData : public engine::Component {
 public:
  float yOffset = 0.9f;          // local height of a carried plate
  float wallOffset = 2.626558f;  // local height of a carried obstacle
  engine::Transform* self = nullptr;

  // The carried plate's meshes (the filters' own copies). Cleared when an obstacle is placed:
  // an obstacle platform never paints or resets the plate it carried before.
  engine::Ref<engine::MeshFilter> dirtyMFilter;
  engine::Ref<engine::MeshFilter> cleanMFilter;
  engine::Mesh* meshDirty = nullptr;
  engine::Mesh* meshClean = nullptr;
  std::vector<engine::Color> colors;             // dirty-mesh colours
  std::vector<engine::Color> colorsClean;        // clean-mesh colours
  std::vector<std::uint8_t> dirtyVertexColored;  // 1: painted at least once
  bool perfectActionCalled = false;
  // Vertices of the largest plate the platform may carry: the colour buffers are sized for it at
  // Awake, so a larger plate kind arriving mid-level does not grow them (set by the template).
  int vertexCapacity = 0;

  void Awake() override;
  void Update() override;
  void OnBecameInvisible() override;

  // Places the platform at localPos along axis and sets it up with an obstacle or a plate taken
  // from the pool. A failed take (set-up error) leaves the platform without a child.
  void InItPlatform(SnapAxis axis, float localPos, bool spawnObstacle);
  // Places the platform like InItPlatform and leaves it empty: a bare slot on the belt, where
  // lowering the washer only wastes soap.
  void InItEmptyPlatform(SnapAxis axis, float localPos);
  // The current plate's two filters; both null on a platform that carries no plate.
  void SetRenderers(engine::MeshFilter*& dirty, engine::MeshFilter*& clean) const;
  // Dish state back to dirty, the child (and any star on it) back to the pool, platform off.
  void ResetPlatform();

  // The carried plate's meshes, when the platform carries one and its filters still exist.
  bool HasPlate() const;
  // Laid as an empty slot (neither plate nor obstacle).
  bool IsEmptySlot() const { return emptySlot_; }
  // Number of painted vertices (for the washing zone and debug views).
  int PaintedCount() const;

 private:
  bool emptySlot_ = false;
  void Place(SnapAxis axis, float localPos);
  void ForgetPlate();
  void FillDirtyState();
};

}  // namespace gameplay
