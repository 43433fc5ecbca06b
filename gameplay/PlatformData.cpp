#include "gameplay/PlatformData.h"

#include "gameplay/ObjectPool.h"
#include "gameplay/SceneBehaviours.h"
#include "gameplay/Spawner.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Check.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace gameplay {

void PlatformData::Awake() {
  self = &transform();
  if (vertexCapacity > 0) {
    const auto n = static_cast<std::size_t>(vertexCapacity);
    colors.reserve(n);
    colorsClean.reserve(n);
    dirtyVertexColored.reserve(n);
  }
}

void PlatformData::Update() {
  Spawner* spawner = Spawner::Instance();
  if (!spawner) return;
  const float x = self->localPosition().x + engine::Time::deltaTime() * spawner->platformSpeed;
  self->SetLocalPosition({x, 0, 0});
}

void PlatformData::Place(SnapAxis axis, float localPos) {
  Spawner* spawner = Spawner::Instance();
  const float length = spawner ? spawner->platformLength : 1.0f;
  engine::Vector3 scale = self->localScale();
  switch (axis) {
    case SnapAxis::Z:
      self->SetLocalPosition({0, 0, localPos});
      scale.z = length;
      break;
    case SnapAxis::Y:
      self->SetLocalPosition({0, localPos, 0});
      scale.y = length;
      break;
    case SnapAxis::X:
      self->SetLocalPosition({localPos, 0, 0});
      scale.x = length;
      break;
  }
  self->SetLocalScale(scale);
}

// An obstacle or empty platform never paints or resets the plate it carried before.
void PlatformData::ForgetPlate() {
  dirtyMFilter.reset();
  cleanMFilter.reset();
  meshDirty = meshClean = nullptr;
  colors.clear();
  colorsClean.clear();
  dirtyVertexColored.clear();
}

void PlatformData::InItEmptyPlatform(SnapAxis axis, float localPos) {
  Place(axis, localPos);
  ForgetPlate();
  emptySlot_ = true;
}

void PlatformData::InItPlatform(SnapAxis axis, float localPos, bool spawnObstacle) {
  Place(axis, localPos);
  emptySlot_ = false;
  Spawner* spawner = Spawner::Instance();
  ObjectPooler* pooler = ObjectPooler::Instance();
  if (!pooler) throw engine::SetupError("PlatformData: the scene has no ObjectPooler");
  if (spawnObstacle) {
    engine::Transform* obstacle =
        pooler->ReturnObject("Obstacle", engine::Vector3{0}, engine::kIdentityRotation, false);
    obstacle->SetParent(self, true);
    obstacle->SetLocalPosition({0, wallOffset, 0});
    ForgetPlate();
    return;
  }
  if (!spawner) throw engine::SetupError("PlatformData: the scene has no Spawner");
  engine::Transform* plate = spawner->SpawnPlate();
  plate->SetParent(self, true);
  plate->SetLocalPosition({0, yOffset, 0});
  if (plate->childCount() < 2)
    throw engine::SetupError("PlatformData: plate '" + plate->gameObject().name +
                             "' needs two children (dirty and clean mesh)");
  auto* dirty = plate->GetChild(0)->gameObject().GetComponent<engine::MeshFilter>();
  auto* clean = plate->GetChild(1)->gameObject().GetComponent<engine::MeshFilter>();
  if (!dirty || !clean)
    throw engine::SetupError("PlatformData: plate '" + plate->gameObject().name +
                             "' needs a MeshFilter on child 0 and on child 1");
  dirtyMFilter = dirty;
  cleanMFilter = clean;
  meshDirty = &dirty->mesh();
  meshClean = &clean->mesh();
  FillDirtyState();
}

bool PlatformData::HasPlate() const { return meshDirty && dirtyMFilter && cleanMFilter; }

void PlatformData::FillDirtyState() {
  // Sized by the dirty mesh, as both meshes share their vertices; reusing the buffers keeps a
  // steady conveyor free of allocations.
  const std::size_t n = static_cast<std::size_t>(meshDirty->vertexCount());
  colors.assign(n, engine::colors::white);
  colorsClean.assign(n, engine::colors::clear);
  dirtyVertexColored.assign(n, 0);
  meshDirty->SetColors(colors);
  if (meshClean->vertexCount() == static_cast<int>(n)) meshClean->SetColors(colorsClean);
}

void PlatformData::SetRenderers(engine::MeshFilter*& dirty, engine::MeshFilter*& clean) const {
  if (!HasPlate()) {
    dirty = clean = nullptr;
    return;
  }
  dirty = dirtyMFilter.get();
  clean = cleanMFilter.get();
}

int PlatformData::PaintedCount() const {
  int n = 0;
  for (std::uint8_t f : dirtyVertexColored) n += f != 0;
  return n;
}

void PlatformData::OnBecameInvisible() {
  if (!gameObject().activeInHierarchy()) return;
  // Only a platform that leaves ahead of the belt's run is recycled. One that drops out behind
  // the middle of the view (a window made narrower) rides on into view again; recycling it
  // would relay the line's rear beyond it and leave a hole in the belt.
  if (const engine::Camera* cam = engine::Camera::main()) {
    const engine::Vector3 p = self->position();
    const engine::Vector3 ahead =
        self->parent() ? self->parent()->TransformDirection({1, 0, 0}) : engine::Vector3{1, 0, 0};
    const float x = cam->WorldToScreenPoint(p).x;
    const float run = cam->WorldToScreenPoint(p + ahead).x - x;
    if ((x - cam->pixelWidth() * 0.5f) * run < 0) return;
  }
  // A failed take (an exhausted pool) is logged and lays nothing, but this platform is still
  // recycled: it must not ride on with its plate for ever.
  if (Spawner* spawner = Spawner::Instance())
    engine::World::Guard([spawner] { spawner->NewPlatform(); }, "Spawner::NewPlatform");
  // Obstacle platforms are recycled too (their obstacle goes back, the platform switches off).
  ResetPlatform();
}

void PlatformData::ResetPlatform() {
  perfectActionCalled = false;
  if (HasPlate()) FillDirtyState();
  if (self->childCount() > 0) {
    engine::Transform* child = self->GetChild(0);
    if (auto* star = child->gameObject().GetComponentInChildren<RotateAround>())
      if (star->gameObject().CompareTag("Star")) star->Deactivate();
    if (auto* fx = child->gameObject().GetComponentInChildren<engine::ParticleSystem>()) fx->Stop();
    if (ObjectPooler* pooler = ObjectPooler::Instance())
      pooler->ReturnToParent(*child);
    else
      child->gameObject().SetActive(false);
  }
  gameObject().SetActive(false);
}

}  // namespace gameplay
