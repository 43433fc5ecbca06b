/*
 * Keeps named pools of scene objects built ahead of time, so that spawning switches on a waiting
 * copy instead of creating one. The inactive flag is the whole free list: a copy is free exactly
 * while its own flag is off, whether its timer, ReturnToParent or DisableAllInstanceOfObject
 * switched it off. Awake must have filled the pools before a copy is asked for; a request that
 * finds none free grows the pool if it may, and otherwise throws.
 */
#include "gameplay/ObjectPool.h"

#include <algorithm>

#include "gameplay/SceneInstance.h"
#include "platform/engine/Check.h"
#include "platform/engine/TextUtil.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace gameplay {

// The limit is tested before the frame's time is added, so the object goes in the update after the
// timer reaches it: with a limit of 1 and frames of 0.5 that is the third update. A local timer
// runs even when count is off or removal is manual.
void RemoveFromScene::Update() {
  float limit;
  if (useLocalTimer) {
    limit = localOffTimer;
  } else {
    if (!count || removeManual) return;
    limit = maxTime;
  }
  if (timer < limit) {
    timer += engine::Time::deltaTime();
    return;
  }
  gameObject().SetActive(false);
}

ObjectPooler* ObjectPooler::Instance() { return SceneInstance<ObjectPooler>::Get(); }

engine::GameObject& ObjectPooler::MakeCopy(PoolerObject& pool, engine::Transform* under) {
  engine::GameObject& copy = world().Instantiate(pool.pObject, under);
  auto* timer = copy.GetComponent<RemoveFromScene>();
  if (!timer)
    throw engine::SetupError("ObjectPooler: the template of pool '" + pool.name +
                             "' has no RemoveFromScene component; add one to pool it");
  timer->SetMaxTime(pool.lifetime, pool.removeManual);
  // Callers append the copy only after this returns, so the list is empty for the first copy alone
  // and the rotation is recorded once.
  if (pool.objectsInPool.empty()) pool.templateRotation = copy.transform().localRotation();
  copy.SetActive(false);
  return copy;
}

void ObjectPooler::Awake() {
  SceneInstance<ObjectPooler>::Set(this);
  engine::GameObject* dialogs = engine::GameObject::Find("Dialogs");
  dialogContainer = dialogs ? &dialogs->transform() : nullptr;
  parentContainer = &transform();
  for (PoolerObject& pool : spawnedObjects) {
    // Lower-cased for the two searches below only; lookups by name stay case-sensitive.
    const std::string key = engine::ToLowerAscii(pool.name);
    const bool notification = key.find("notification") != std::string::npos;
    const bool keepTemplateName = key.find("pallet") != std::string::npos;
    if (notification && !dialogContainer)
      throw engine::SetupError("ObjectPooler: pool '" + pool.name +
                               "' is a notification pool and needs a scene object named \"Dialogs\"");
    for (int a = 0; a < pool.maxToInstantiate; ++a) {
      engine::GameObject& copy = MakeCopy(pool, notification ? dialogContainer : parentContainer);
      copy.name = keepTemplateName ? pool.pObject.name : pool.name + std::to_string(a);
      pool.objectsInPool.emplace_back(copy);
    }
  }
}

// With duplicate names the first pool wins; -1 means no match.
int ObjectPooler::IndexOf(std::string_view key) const {
  for (std::size_t i = 0; i < spawnedObjects.size(); ++i)
    if (spawnedObjects[i].name == key) return static_cast<int>(i);
  return -1;
}

engine::Transform* ObjectPooler::ReturnObject(std::string_view lType, engine::Vector3 spawnPos,
                                              engine::Quaternion spawnRot, bool localRotation) {
  const int id = IndexOf(lType);
  if (id < 0)
    throw engine::SetupError("ObjectPooler: no pool named '" + std::string(lType) +
                             "'; add a PoolerObject with that name to the pooler");
  return ReturnObject(id, spawnPos, spawnRot, localRotation);
}

engine::Transform* ObjectPooler::ReturnObject(int id, engine::Vector3 spawnPos, engine::Quaternion spawnRot,
                                              bool localRotation) {
  if (id < 0 || id >= static_cast<int>(spawnedObjects.size()))
    throw engine::SetupError("ObjectPooler: no pool at list position " + std::to_string(id));
  PoolerObject& pool = spawnedObjects[id];
  // Takes the lowest free position, skipping copies that no longer exist. It reads the copy's own
  // flag, so one under an inactive parent still counts as in use.
  auto findFree = [&pool]() -> int {
    const int n = std::min<int>(pool.maxToInstantiate, static_cast<int>(pool.objectsInPool.size()));
    for (int i = 0; i < n; ++i) {
      engine::GameObject* go = pool.objectsInPool[i].get();
      if (go && !go->activeSelf()) return i;
    }
    return -1;
  };
  int found = findFree();
  if (found < 0 && pool.addMore && pool.addMoreAmount > 0) {
    for (int i = 0; i < pool.addMoreAmount; ++i) {
      engine::GameObject& copy = MakeCopy(pool, parentContainer);
      // Numbering carries on from the old size: a pool of 5 growing by 2 adds suffixes 5 and 6.
      copy.name = pool.pObject.name + std::to_string(pool.maxToInstantiate + i);
      pool.objectsInPool.emplace_back(copy);
    }
    // Must come before the second search, which looks no further than maxToInstantiate and would
    // miss the new copies.
    pool.maxToInstantiate += pool.addMoreAmount;
    found = findFree();
  }
  if (found < 0)
    throw engine::SetupError("ObjectPooler: pool '" + pool.name + "' has no free copy (" +
                             std::to_string(pool.maxToInstantiate) +
                             " in use) and may not grow; raise maxToInstantiate or set addMore");
  pool.currentIndex = found;
  engine::GameObject& go = *pool.objectsInPool[found].get();
  go.SetActive(false);
  engine::Transform& t = go.transform();
  t.SetPosition(spawnPos);
  if (pool.useOriginalRotation)
    t.SetRotation(pool.templateRotation);
  else if (localRotation)
    t.SetRotation(spawnRot);
  else
    t.SetLocalRotation(spawnRot);
  // Switched on only once placed, so the copy is never active at its previous position.
  go.SetActive(true);
  return &t;
}

void ObjectPooler::ReturnToParent(engine::Transform& child) {
  child.SetParent(parentContainer, true);
  child.gameObject().SetActive(false);
}

// Frees the whole pool at once, including copies still in use; an unknown name throws.
void ObjectPooler::DisableAllInstanceOfObject(std::string_view obj) {
  const int id = IndexOf(obj);
  if (id < 0) throw engine::SetupError("ObjectPooler: no pool named '" + std::string(obj) + "'");
  PoolerObject& pool = spawnedObjects[id];
  const int n = std::min<int>(pool.maxToInstantiate, static_cast<int>(pool.objectsInPool.size()));
  for (int i = 0; i < n; ++i)
    if (engine::GameObject* go = pool.objectsInPool[i].get()) go->SetActive(false);
  pool.currentIndex = 0;
}

}  // namespace gameplay
