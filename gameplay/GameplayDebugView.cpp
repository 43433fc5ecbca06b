/*
 * Builds a text snapshot of the scene's pools and level run and writes it to a text component at a
 * limited rate. Describe reads both instances afresh on each call and leaves out the lines of one
 * that is absent.
 */
#include "gameplay/GameplayDebugView.h"

#include <cstdio>

#include "gameplay/ObjectPool.h"
#include "gameplay/Spawner.h"
#include "platform/engine/Time.h"

namespace gameplay {

std::string GameplayDebugView::Describe() const {
  std::string out;
  char line[96];
  if (const ObjectPooler* pooler = ObjectPooler::Instance()) {
    for (const PoolerObject& pool : pooler->spawnedObjects) {
      int used = 0;
      for (const auto& copy : pool.objectsInPool) used += copy && copy->activeSelf();
      std::snprintf(line, sizeof line, "%s %d/%d\n", pool.name.c_str(), used, pool.maxToInstantiate);
      out += line;
    }
  }
  if (const Spawner* s = Spawner::Instance()) {
    std::snprintf(line, sizeof line, "speed %.2f  clock %.1f/%.1f s  plates %d\n", s->platformSpeed, s->gameTime,
                  s->maxGameTime, s->platePassedCounter);
    out += line;
    std::snprintf(line, sizeof line, "painted %d/%d (%.0f %%)  streak %d", s->coloredVertexCount, s->totalVertexCount,
                  100.0 * s->CalculateCleanPercentage(), s->comboCount());
    out += line;
  }
  return out;
}

void GameplayDebugView::Update() {
  const double now = engine::Time::unscaledTime();
  // A null text returns before nextRefresh_ moves, so a text assigned later is filled by the next
  // Update.
  if (now < nextRefresh_ || !text) return;
  nextRefresh_ = now + refreshSeconds;
  text->text = Describe();
}

}  // namespace gameplay
