#pragma once
// Named pools of ready-made scene objects: platforms, plates, obstacles and stars are taken from
// here and switched off to give them back, so nothing is created or destroyed during play.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"

namespace gameplay {

// Switches a pooled copy off after its lifetime. Every pooled template carries one.
class RemoveFromScene : public engine::Component {
 public:
  float timer = 0;
  float maxTime = 0;
  bool count = false;
  bool removeManual = false;
  bool useLocalTimer = false;  // scene value: localOffTimer wins over the pool's lifetime
  float localOffTimer = 0;

  // Lifetime in seconds of game time; removeManual: never switched off by the lifetime.
  void SetMaxTime(float mTime, bool manual) {
    maxTime = mTime;
    removeManual = manual;
  }

  void OnEnable() override { count = true; }
  void OnDisable() override {
    timer = 0;
    count = false;
  }
  void Update() override;
};

// One pool definition, edited by scene content.
struct PoolerObject {
  std::string name;          // the pool's key
  engine::Template pObject;  // copied to fill the pool
  int maxToInstantiate = 0;  // copies made at start; only these entries are ever searched
  float lifetime = 0;
  bool removeManual = false;
  bool useOriginalRotation = false;
  bool addMore = false;
  int addMoreAmount = 5;
  std::vector<engine::Ref<engine::GameObject>> objectsInPool;
  int currentIndex = 0;
  // The rotation a fresh copy gets from the template (read from the first copy made).
  engine::Quaternion templateRotation{1, 0, 0, 0};
};

class ObjectPooler : public engine::Component {
 public:
  engine::Transform* parentContainer = nullptr;
  engine::Transform* dialogContainer = nullptr;
  std::vector<PoolerObject> spawnedObjects;

  // The scene's pooler (null when the scene has none).
  static ObjectPooler* Instance();

  // Fills every pool (runs when the pooler is created).
  void Awake() override;

  // Takes the first free copy of the first pool named lType and switches it on at spawnPos.
  // A key that names no pool, or a full pool that may not grow, throws engine::SetupError.
  engine::Transform* ReturnObject(std::string_view lType, engine::Vector3 spawnPos, engine::Quaternion spawnRot,
                                  bool localRotation);
  // The same for the pool at list position id.
  engine::Transform* ReturnObject(int id, engine::Vector3 spawnPos, engine::Quaternion spawnRot, bool localRotation);
  // Re-attaches a copy to the pool container (world placement kept) and switches it off.
  void ReturnToParent(engine::Transform& child);
  // Switches off every copy of the pool obj and starts its search again at 0.
  void DisableAllInstanceOfObject(std::string_view obj);
  // The first pool named key, or null (debug views and the autoplay bot read the copies).
  const PoolerObject* FindPool(std::string_view key) const {
    const int id = IndexOf(key);
    return id >= 0 ? &spawnedObjects[id] : nullptr;
  }

 private:
  engine::GameObject& MakeCopy(PoolerObject& pool, engine::Transform* under);
  int IndexOf(std::string_view key) const;
};

}  // namespace gameplay
