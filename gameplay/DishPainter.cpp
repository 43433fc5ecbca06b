#include "gameplay/DishPainter.h"

#include "gameplay/PaintKernel.h"
#include "gameplay/PlatformData.h"
#include "gameplay/PlayerController.h"
#include "gameplay/SceneBehaviours.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIManager.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Trace.h"

namespace gameplay {

void DishPainter::Awake() {
  col = GetComponent<engine::Collider>();
  aSource = GetComponentInParent<engine::AudioSource>();
}

PlayerController* DishPainter::Washer() {
  // Looked up once rather than on every contact: the head stays on its washer.
  if (!washer_) washer_ = GetComponentInParent<PlayerController>();
  if (PlayerController* w = washer_.get()) return w;
  return PlayerController::Instance();
}

void DishPainter::UnAssignFilters() {
  dirtyMFilter.reset();
  cleanMFilter.reset();
  dirtyTranform.reset();
  meshDirty = meshClean = nullptr;
}

bool DishPainter::CanPaint() const {
  if (!HasMeshFilter() || !cleanMFilter || !dirtyTranform || !col) return false;
  const PlatformData* platform = currentPlatform.get();
  // The flags that receive the painting must be the assigned plate's own: after the head has
  // entered a platform without a plate, the old plate stays assigned but is not painted there.
  if (!platform || !platform->HasPlate() || platform->dirtyMFilter.get() != dirtyMFilter.get()) return false;
  const std::size_t n = static_cast<std::size_t>(meshDirty->vertexCount());
  return platform->dirtyVertexColored.size() == n && xs_.size() == n &&
         static_cast<std::size_t>(meshClean->vertexCount()) == n;
}

void DishPainter::Update() {
  Spawner* spawner = Spawner::Instance();
  if (!spawner || !spawner->gameStarted || !CanPaint()) return;
  PlatformData& platform = *currentPlatform;
  const std::size_t n = xs_.size();
  // Painted in place; a mesh without colours gets them once.
  if (meshDirty->colors().size() != n) meshDirty->SetColors(std::vector<engine::Color>(n, engine::colors::white));
  if (meshClean->colors().size() != n) meshClean->SetColors(std::vector<engine::Color>(n, engine::colors::clear));
  const VertexBlocks blocks{blockCentre_.data(), blockExtent_.data(), &plateBox_};
  bool changed = false;
  const bool allCleaned =
      PaintVerticesInBox({xs_.data(), ys_.data(), zs_.data()}, n, dirtyTranform->localToWorldMatrix(), col->bounds(),
                         meshDirty->colorsToPaint().data(), meshClean->colorsToPaint().data(),
                         platform.dirtyVertexColored.data(), &blocks, &changed);
  if (allCleaned && !platform.perfectActionCalled) {
    platform.perfectActionCalled = true;
    if (UIManager* hud = UIManager::Instance()) hud->PerfectAction();
  }
  // Renderers upload the colours only in frames that painted something new.
  if (changed) {
    meshDirty->ColorsChanged();
    meshClean->ColorsChanged();
  }
}

void DishPainter::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& go = other.gameObject();
  PlayerController* washer = Washer();
  if (go.CompareTag("Star")) {
    if (washer) washer->PlayStarEffect();
    if (auto* star = go.GetComponent<RotateAround>()) star->StarBehavior();
  } else if (go.CompareTag("Platform")) {
    currentPlatform = go.GetComponent<PlatformData>();
    if (!currentPlatform) return;
    engine::MeshFilter *dirty = nullptr, *clean = nullptr;
    currentPlatform->SetRenderers(dirty, clean);
    // A bare slot is a platform the head presses on with nothing to wash: the waste rule's case.
    // An obstacle's platform is not (the wall itself is the penalty there).
    if (!dirty && currentPlatform->IsEmptySlot() && washer) washer->inPlatform = true;
    if (!dirty) return;
    dirtyMFilter = dirty;
    cleanMFilter = clean;
    meshDirty = &dirty->mesh();
    meshClean = clean ? &clean->mesh() : nullptr;
    dirtyTranform = &dirty->transform();
    // Columns of the plate's positions for the painting loop (buffers reused between plates).
    const auto& v = meshDirty->vertices();
    xs_.resize(v.size());
    ys_.resize(v.size());
    zs_.resize(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) xs_[k] = v[k].x, ys_[k] = v[k].y, zs_[k] = v[k].z;
    plateBox_ = BuildVertexBlocks({xs_.data(), ys_.data(), zs_.data()}, v.size(), blockCentre_, blockExtent_);
    if (washer) washer->inPlatform = true;
  } else if (go.CompareTag("Dirty")) {
    if (aSource) aSource->Play();
    if (washer && washer->bubbles) washer->bubbles->Play();
  }
}

void DishPainter::OnTriggerExit(engine::Collider& other) {
  engine::GameObject& go = other.gameObject();
  PlayerController* washer = Washer();
  if (go.CompareTag("Platform")) {
    if (washer) {
      washer->inPlatform = false;
      washer->showWasteWarning = false;
    }
  } else if (go.CompareTag("Dirty")) {
    if (aSource) aSource->Stop();
    if (washer && washer->bubbles) washer->bubbles->Stop();
  }
}

}  // namespace gameplay
