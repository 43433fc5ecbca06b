#pragma once
// Scenes by name. Scene content is a build function registered once (scenes/). A single-mode load
// is carried out at the end of the frame that asked for it: every object not kept across loads
// is destroyed, the new content is built, its Awake/OnEnable run, and sceneLoaded is raised.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"

namespace engine {

class World;

// A background load: progress climbs to 0.9 and holds there until allowSceneActivation is set;
// the scene is then switched in at the end of that frame and isDone becomes true.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool IsDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
};

class SceneManager {
 public:
  using Build = std::function<void()>;
  // Process-wide registry of scene content.
  static void Register(std::string name, Build build);
  static bool IsRegistered(std::string_view name);

  // Loads name (single mode) at the end of this frame. An unregistered name is a set-up error.
  void LoadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  // Builds name now (start-up, tests): same as a load but immediate.
  void LoadSceneNow(World& world, std::string_view name);

  const std::string& activeSceneName() const { return active_; }
  Event<std::string> sceneLoaded;

  void CarryOutPendingLoad(World& world);

 private:
  std::string active_;
  std::string pending_;
  std::shared_ptr<AsyncOperation> async_;
};

// Shorthand for the current world's scene manager.
SceneManager& Scenes();

}  // namespace engine
