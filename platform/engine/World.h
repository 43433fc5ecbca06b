#pragma once
// The running game: every scene object, the clock, and the frame loop.
//
// Frame order (World::Step). System behaviour depends on it; tests/engine checks it.
//   1. Input        pointer events queued by the backend are routed to the UI (UiSystem)
//   2. Physics      rigid bodies move; trigger begin/end found against last frame's overlaps
//   3. Update       Start (once, before a component's first Update), then Update, of every
//                   active and enabled component, in creation order
//   4. Routines     web transfers advance (a request that ends here resumes its routine in this
//                   frame); routines whose wait is over are resumed; delayed calls (Invoke) fire;
//                   finished background work (decoded pictures) is handed over
//   5. Tweens       running tweens and sequences step (scaled or unscaled time)
//   6. LateUpdate   of every active and enabled component that has started
//   7. Visibility   renderer bounds against every camera; OnBecameInvisible
//   8. Present      particle effects step (game time), audio voices advance (real time); the
//                   window backend draws (its hook)
//   9. Destroy      objects and components destroyed this frame are deleted; a scene load
//                   asked for this frame is carried out
//
// Lifecycle of a component: Awake and OnEnable when it comes to life on an active object (at the
// end of a scene or template build when made inside one); Start before its first Update;
// OnDisable when it or its object is switched off; OnDestroy when it is deleted (step 9).
// A component destroyed this frame gets no more Update; one created during step 3 or later first
// updates in the next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace engine {

class DebugLines;
class PhysicsWorld;
class VisibilitySystem;
class TweenSystem;
class UiSystem;
class AudioSystem;
class ParticleWorld;
class SceneManager;
class RoutineScheduler;
struct Template;

class World {
 public:
  // Becomes the current world until destroyed (worlds nest: the previous one is restored).
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* TryCurrent();

  // --- Objects ---------------------------------------------------------------------------
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  // Copies a template under parent (local placement as the template sets it). Its components'
  // Awake and OnEnable run after the whole copy is built.
  GameObject& Instantiate(const Template& source, Transform* parent = nullptr);
  // Deleted at the end of this frame (step 9), children first to last.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Marks a root object to survive single-mode scene loads.
  void DontDestroyOnLoad(GameObject& object);
  bool IsPersistent(const GameObject& object) const { return object.persistent_; }

  // Content built between BeginBuild and EndBuild gets its Awake/OnEnable at EndBuild.
  void BeginBuild();
  void EndBuild();
  template <class F> void Build(F&& content) {
    BeginBuild();
    try {
      content();
    } catch (...) {
      EndBuild();
      throw;
    }
    EndBuild();
  }

  template <class T> T* FindObjectOfType() const;
  template <class T> void FindObjectsOfType(std::vector<T*>& out) const;
  GameObject* Find(std::string_view name) const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // --- Frame -----------------------------------------------------------------------------
  // Runs one frame of unscaledDelta real seconds (the order above).
  void Step(double unscaledDelta);

  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  std::int64_t frameCount() const { return frameCount_; }

  // Application quit request (Application::Quit).
  void RequestQuit(int exitCode) {
    quitRequested_ = true;
    exitCode_ = exitCode;
  }
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

  // Sends OnApplicationPause(paused) to every active component.
  void SetApplicationPaused(bool paused);

  PhysicsWorld& physics() { return *physics_; }
  VisibilitySystem& visibility() { return *visibility_; }
  TweenSystem& tweens() { return *tweens_; }
  UiSystem& ui() { return *ui_; }
  AudioSystem& audio() { return *audio_; }
  ParticleWorld& particles() { return *particles_; }
  SceneManager& scenes() { return *scenes_; }
  RoutineScheduler& routines() { return *routines_; }
  DebugLines& debugLines() { return *debugLines_; }

  // Calls fn, logging instead of propagating an exception: a failed step is abandoned alone.
  template <class F> static void Guard(F&& fn, const char* where);

  // --- Engine internals (used by GameObject, Transform, Component, SceneManager) ---------
  void RefreshActivation(GameObject& root);
  void SyncComponent(Component& c);
  void RegisterComponent(Component& c);
  // Recomputes c's isActiveAndEnabled after its enabled flag, its object's activation or its
  // destruction changed, and tells its type's engine lists (Component::EngineLive).
  void RefreshLive(Component& c);
  // Deletes every object not kept across loads, at once (single-mode scene load).
  void DestroyNonPersistentNow();
  const std::vector<Component*>& liveComponents() const { return components_; }
  // Changes whenever the hierarchy, a component list, an activation or an enabled flag changes,
  // or something is marked for destruction: links and lists derived from those (a collider's
  // body, the UI draw list) are kept until it moves.
  std::uint64_t structureVersion() const { return structureVersion_; }
  void StructureChanged() { ++structureVersion_; }

 private:
  World* previous_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // every object, creation order
  std::vector<Component*> components_;                // every live component, creation order
  // What the Start, Update and LateUpdate passes walk: components switched on (OnEnable called)
  // since the list was last compacted, in creation order, not yet started (Start) or not known to
  // lack the hook. A component joins when it is switched on; one switched off or destroyed stays
  // until the end of the next pass over the list, skipped, so a pass never shifts under itself.
  struct PassList {
    explicit PassList(std::uint8_t b) : bit(b) {}
    const std::uint8_t bit;  // its bit in Component::passes_
    std::vector<Component*> items;
    std::size_t next = 0;  // while the pass runs: the entry it calls next
    bool running = false;
    bool stale = false;  // some entry may be switched off or destroyed
  };
  PassList unstarted_{1}, updaters_{2}, lateUpdaters_{4};
  std::uint64_t nextOrder_ = 1;
  std::vector<GameObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  std::vector<GameObject*> activationScratch_;
  std::vector<Component*> buildScratch_;
  int buildDepth_ = 0;
  std::uint64_t structureVersion_ = 1;
  std::size_t buildStart_ = 0;

  double time_ = 0, unscaledTime_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  std::int64_t frameCount_ = 0;
  bool quitRequested_ = false;
  int exitCode_ = 0;

  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<VisibilitySystem> visibility_;
  std::unique_ptr<TweenSystem> tweens_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<ParticleWorld> particles_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<DebugLines> debugLines_;

  void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);
  void DeleteObjects(std::vector<GameObject*>& doomed);
  void CarryOutDestroys();
  void UpdateComponents(bool late);
  void StartComponents();
  void JoinPasses(Component& c);
  void Join(PassList& list, Component& c);
  void MarkPassesStale();
  template <class Gone> void Compact(PassList& list, Gone&& gone);
};

void LogGuardedException(const char* where, const char* what);

template <class F> void World::Guard(F&& fn, const char* where) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogGuardedException(where, e.what());
  } catch (...) {
    LogGuardedException(where, "unknown exception");
  }
}

template <class T> T* World::FindObjectOfType() const {
  for (Component* c : components_)
    if (!c->pendingDestroy_ && c->gameObject().activeInHierarchy())
      if (auto* t = As<T>(c)) return t;
  return nullptr;
}

template <class T> void World::FindObjectsOfType(std::vector<T*>& out) const {
  for (Component* c : components_)
    if (!c->pendingDestroy_ && c->gameObject().activeInHierarchy())
      if (auto* t = As<T>(c)) out.push_back(t);
}

// The current world's FindObjectOfType.
template <class T> T* FindObjectOfType() { return World::Current().FindObjectOfType<T>(); }

}  // namespace engine
