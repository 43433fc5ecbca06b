#include "gameplay/DishPainter.h"

#include <algorithm>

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
#include "platform/engine/Time.h"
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
  foam_.reset();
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
  const glm::mat4 toWorld = dirtyTranform->localToWorldMatrix();
  const engine::Bounds head = col->bounds();
  const bool allCleaned =
      PaintVerticesInBox({xs_.data(), ys_.data(), zs_.data()}, n, toWorld, head, meshDirty->colorsToPaint().data(),
                         meshClean->colorsToPaint().data(), platform.dirtyVertexColored.data(), &blocks, &changed);
  if (allCleaned && !platform.perfectActionCalled) {
    platform.perfectActionCalled = true;
    if (UIManager* hud = UIManager::Instance()) hud->PerfectAction();
  }
  // Renderers upload the colours only in frames that painted something new.
  if (changed) {
    meshDirty->ColorsChanged();
    meshClean->ColorsChanged();
    Lather(toWorld, head);
  }
}

void DishPainter::Lather(const glm::mat4& toWorld, const engine::Bounds& head) {
  engine::ParticleSystem* foam = foam_.get();
  engine::ParticleSystem* crumbs = flakes.get();
  if (!foam && !crumbs) return;
  // At most a few owed at once: a long frame does not burst.
  const float dt = engine::Time::deltaTime();
  foamOwed_ = std::min(foamOwed_ + foamRate * dt, 4.0f);
  flakesOwed_ = std::min(flakesOwed_ + flakeRate * dt, 4.0f);
  // Each particle starts at a vertex under the head (all of which it has just cleaned), drawn
  // with the particles' own random stream so the game's stays untouched. A draw that keeps
  // missing the head's strip gives up: the plate gets a little less lather that frame.
  engine::ParticleSystem& draw = foam ? *foam : *crumbs;
  const std::size_t n = xs_.size();
  const auto underHead = [&](engine::Vector3& at) {
    for (int tries = 0; tries < 10; ++tries) {
      const std::size_t k = std::min(n - 1, static_cast<std::size_t>(draw.Random01() * static_cast<float>(n)));
      const float x = xs_[k], y = ys_[k], z = zs_[k];
      // Along the belt first: the head is narrow that way, so most draws stop here.
      at.x = toWorld[0][0] * x + toWorld[1][0] * y + toWorld[2][0] * z + toWorld[3][0];
      if (at.x < head.min.x || at.x > head.max.x) continue;
      at.y = toWorld[0][1] * x + toWorld[1][1] * y + toWorld[2][1] * z + toWorld[3][1];
      at.z = toWorld[0][2] * x + toWorld[1][2] * y + toWorld[2][2] * z + toWorld[3][2];
      if (head.Contains(at)) return true;
    }
    return false;
  };
  engine::Vector3 at;
  for (; foam && foamOwed_ >= 1; foamOwed_ -= 1)
    if (underHead(at))  // raised by about a bubble's radius, so that it sits on the glaze
      foam->EmitAt(1, foam->transform().InverseTransformPoint(at + engine::Vector3{0, foam->startSize * 0.4f, 0}),
                   {0, 1, 0});
  for (; crumbs && flakesOwed_ >= 1; flakesOwed_ -= 1)
    if (underHead(at))  // off the head's side where the washed part leaves
      crumbs->EmitAt(1, crumbs->transform().InverseTransformPoint({head.max.x, at.y + 0.02f, at.z}), flakeThrow);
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
    foam_ = clean ? clean->GetComponent<engine::ParticleSystem>() : nullptr;
    // The lather in the soap's colour, the crumbs in the food's.
    if (foam_ && washer && washer->bubbles) {
      const engine::Color soap = washer->bubbles->startColor;
      foam_->startColor = {soap.r, soap.g, soap.b, 1};  // the window pops a bubble by its alpha
    }
    if (const auto* look = dirty->GetComponent<engine::MeshRenderer>(); flakes && look && look->material())
      flakes->startColor = look->material()->color();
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
