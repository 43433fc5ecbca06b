#include "gameplay/DishInBoundary.h"

#include "gameplay/PlatformData.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIManager.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Trace.h"

namespace gameplay {

void DishInBoundary::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Dirty")) return;
  if (PlayerController* washer = PlayerController::Instance()) washer->plateInRange = true;
}

void DishInBoundary::OnTriggerExit(engine::Collider& other) {
  engine::GameObject& go = other.gameObject();
  Spawner* spawner = Spawner::Instance();
  PlayerController* washer = PlayerController::Instance();
  if (go.CompareTag("Star")) {
    if (spawner) ++spawner->totalStars;
    return;
  }
  if (!go.CompareTag("Dirty")) return;
  if (washer) washer->plateInRange = false;
  if (!spawner || !spawner->gameStarted) return;
  const bool skip = washer && washer->skipStartPlate;
  if (!skip) spawner->PlatePassed();
  // The dirty collider's grandparent is the platform that carries the plate.
  engine::Transform* plate = go.transform().parent();
  engine::Transform* platformT = plate ? plate->parent() : nullptr;
  PlatformData* platform = platformT ? platformT->gameObject().GetComponent<PlatformData>() : nullptr;
  const int total = platform ? static_cast<int>(platform->dirtyVertexColored.size()) : 0;
  for (int k = 0; k < total; ++k)
    if (platform->dirtyVertexColored[k]) {
      ++vertexColored;
      if (!skip) ++spawner->coloredVertexCount;
    }
  if (!skip) spawner->totalVertexCount += total;
  const char* rating = vertexColored == total ? "clean" : vertexColored == 0 ? "missed" : "spot";
  if (engine::Trace::IsOpen())
    engine::Trace::Emit("plate",
                        {{"cleaned", vertexColored}, {"total", total}, {"rating", rating}, {"counted", !skip}});
  // The plate under the washer at the first touch does not count, so it gets no verdict: a
  // missed-spot message for a plate the player never had a chance at would only confuse.
  if (skip) {
  } else if (vertexColored < total) {
    spawner->ComboCount(true);
    if (UIManager* hud = UIManager::Instance()) {
      if (vertexColored == 0)
        hud->MissedAction();
      else
        hud->SpotWarning();
    }
  } else {
    if (plate)
      if (auto* fx = plate->gameObject().GetComponentInChildren<engine::ParticleSystem>()) fx->Play();
    spawner->ComboCount(false);
  }
  vertexColored = 0;
  if (washer) washer->skipStartPlate = false;
}

}  // namespace gameplay
