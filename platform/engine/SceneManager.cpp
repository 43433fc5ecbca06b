/*
 * Keeps a process-wide registry of scene builders and switches scenes on request. LoadScene and
 * LoadSceneAsync only note the wish; CarryOutPendingLoad does the switch later through
 * LoadSceneNow, so the objects of the calling scene are not destroyed in the middle of the call.
 */
#include "platform/engine/SceneManager.h"

#include <map>

#include "platform/engine/Check.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
std::map<std::string, SceneManager::Build, std::less<>>& Registry() {
  static std::map<std::string, SceneManager::Build, std::less<>> r;
  return r;
}
const SceneManager::Build& RequireScene(std::string_view name) {
  auto it = Registry().find(name);
  Require(it != Registry().end(),
          "Scene '" + std::string(name) + "' is not registered: add it in scenes/ with SceneManager::Register");
  return it->second;
}
}  // namespace

SceneManager& Scenes() { return World::Current().scenes(); }

void SceneManager::Register(std::string name, Build build) { Registry()[std::move(name)] = std::move(build); }

bool SceneManager::IsRegistered(std::string_view name) { return Registry().count(name) > 0; }

// An unknown name fails here, at the caller, and not later at the switch. A second request before
// the switch replaces the first.
void SceneManager::LoadScene(std::string_view name) {
  RequireScene(name);
  pending_ = name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  RequireScene(name);
  async_ = std::make_shared<AsyncOperation>();
  async_->scene_ = name;
  return async_;
}

void SceneManager::LoadSceneNow(World& world, std::string_view name) {
  const Build& build = RequireScene(name);
  world.DestroyNonPersistentNow();
  world.Build(build);
  // Set after the build, so code run by the builder still sees the previous name, while
  // sceneLoaded listeners see the new one.
  active_ = name;
  Trace::Emit("scene", {{"name", active_}});
  sceneLoaded.Invoke(active_);
}

void SceneManager::CarryOutPendingLoad(World& world) {
  if (async_) {
    // Building a scene is immediate here, so loading is complete one frame after the request;
    // activation is what the caller holds back.
    if (async_->progress_ < 0.9f) {
      // One call raises progress to 0.9 and a later one activates the scene, so even an unheld
      // load takes two calls.
      async_->progress_ = 0.9f;
    } else if (async_->allowSceneActivation) {
      // Moved out first, so a request made during the load is kept for a later call.
      auto op = std::move(async_);
      LoadSceneNow(world, op->scene_);
      op->progress_ = 1.0f;
      op->done_ = true;
    }
  }
  // With both kinds waiting, the plain load comes last and its scene is the one that remains.
  if (!pending_.empty()) {
    std::string name = std::move(pending_);
    pending_.clear();
    LoadSceneNow(world, name);
  }
}

}  // namespace engine
