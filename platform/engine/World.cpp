/*
 * Keeps the game objects and subsystems and runs the frame. A new component gets a creation
 * number, then Awake and OnEnable at once or when the enclosing build ends, and joins the pass
 * lists from which Start, Update and LateUpdate are called. Destroy only marks and queues; the
 * callbacks and the freeing come at the end of Step. Callbacks may create, disable or destroy
 * things while a list is being walked, so loops go by index, state flags are set before the
 * callback they guard, and stale pass entries are removed after the walk.
 */
#include "platform/engine/World.h"

#include <algorithm>

#include "platform/engine/Audio.h"
#include "platform/engine/BackgroundWork.h"
#include "platform/engine/Debug.h"
#include "platform/engine/DebugLines.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/PlatformServices.h"
#include "platform/engine/Resources.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UiSystem.h"
#include "platform/engine/Visibility.h"
#include "platform/engine/WebRequest.h"

namespace engine {

// Sections: the current world, construction and teardown; objects (create, find, destroy,
// component lists); the frame, step by step in the order World.h lists.

namespace {
World* g_current = nullptr;
}

void LogGuardedException(const char* where, const char* what) {
  Debug::LogError(std::string("Error in ") + where + ": " + what);
}

World::World()
    : previous_(g_current),
      physics_(std::make_unique<PhysicsWorld>()),
      visibility_(std::make_unique<VisibilitySystem>()),
      tweens_(std::make_unique<TweenSystem>()),
      ui_(std::make_unique<UiSystem>()),
      audio_(std::make_unique<AudioSystem>()),
      particles_(std::make_unique<ParticleWorld>()),
      scenes_(std::make_unique<SceneManager>()),
      routines_(std::make_unique<RoutineScheduler>()),
      debugLines_(std::make_unique<DebugLines>()) {
  // Set after the subsystems are built, so their constructors still see the previous world as
  // current. The destructor restores that one, so nested worlds must end in reverse order.
  g_current = this;
}

World::~World() {
  // Objects go while this world is still current and its subsystems exist, since OnDisable and
  // OnDestroy may use both. Starting from roots alone collects each object once, with its parent's
  // tree.
  std::vector<GameObject*> all;
  for (auto& o : objects_)
    if (!o->transform_.parent_) CollectSubtree(*o, all);
  DeleteObjects(all);
  routines_->Sweep();
  g_current = previous_;
}

World& World::Current() {
  Require(g_current != nullptr, "No engine World exists: create one (engine::World world;) first");
  return *g_current;
}

World* World::TryCurrent() { return g_current; }

// --- Objects ------------------------------------------------------------------------------

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& go = *objects_.back();
  StructureChanged();
  if (parent) {
    go.transform_.parent_ = parent;
    parent->children_.push_back(&go.transform_);
    // Copied directly so that components added next see the right state without a
    // RefreshActivation pass.
    go.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
  }
  return go;
}

GameObject& World::Instantiate(const Template& source, Transform* parent) {
  Require(static_cast<bool>(source.build), "Instantiate: template '" + source.name + "' has no build function");
  GameObject* root = nullptr;
  // Awake and OnEnable wait for the end of the build, so an Awake can find children and components
  // the template adds after it.
  Build([&] {
    root = &CreateGameObject(source.name, parent);
    source.build(*root);
  });
  return *root;
}

void World::Destroy(GameObject& object) {
  if (object.pendingDestroy_) return;
  StructureChanged();
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  // The subtree stops being live at once, but OnDisable and OnDestroy wait for CarryOutDestroys,
  // and the memory stays valid until then.
  for (GameObject* go : subtree) {
    go->pendingDestroy_ = true;
    for (auto& c : go->components_) {
      c->pendingDestroy_ = true;
      RefreshLive(*c);
    }
  }
  MarkPassesStale();
  // Only the top object is queued; its subtree is collected again at deletion.
  pendingObjects_.push_back(&object);
}

void World::Destroy(Component& component) {
  if (component.pendingDestroy_) return;
  component.pendingDestroy_ = true;
  RefreshLive(component);
  MarkPassesStale();
  StructureChanged();
  pendingComponents_.push_back(&component);
}

void World::DontDestroyOnLoad(GameObject& object) {
  // DestroyNonPersistentNow reads the flag on roots only, so it would do nothing on a child.
  Require(object.transform_.parent_ == nullptr,
          "DontDestroyOnLoad only works for root objects: '" + object.name + "' has a parent");
  object.persistent_ = true;
}

void World::BeginBuild() {
  // Nested builds append to the outermost build's range, and only the outermost end delivers
  // callbacks.
  if (buildDepth_++ == 0) buildStart_ = buildScratch_.size();
}

void World::EndBuild() {
  if (--buildDepth_ > 0) return;
  // An Awake below may build again (Instantiate) and move buildStart_: keep this build's own.
  const std::size_t start = buildStart_;
  // Fixed before any callback runs. If this build holds entries 0 to 2 and the first Awake
  // instantiates two components, that inner build uses 3 and 4, delivers them, shrinks the list
  // back to 3, and this loop goes on with entry 1.
  const std::size_t end = buildScratch_.size();
  // Awake/OnEnable of everything made in the build, in creation order.
  for (std::size_t i = start; i < end; ++i) buildScratch_[i]->inBuild_ = false;
  for (std::size_t i = start; i < end; ++i) SyncComponent(*buildScratch_[i]);
  buildScratch_.resize(start);
}

GameObject* World::Find(std::string_view name) const {
  // The first match in creation order wins; inactive objects and those awaiting destruction are
  // skipped.
  for (const auto& o : objects_)
    if (!o->pendingDestroy_ && o->activeInHierarchy_ && o->name == name) return o.get();
  return nullptr;
}

void World::RegisterComponent(Component& c) {
  StructureChanged();
  // Creation number: it sorts the pass lists and tells StartComponents which components are too
  // new.
  c.order_ = nextOrder_++;
  components_.push_back(&c);
  c.EngineAttach();
  RefreshLive(c);
  if (buildDepth_ > 0) {
    c.inBuild_ = true;
    buildScratch_.push_back(&c);
  } else {
    SyncComponent(c);
  }
}

void World::RefreshLive(Component& c) {
  // live_ follows the flags immediately, for the engine side. enabledState_ instead records that
  // OnEnable was delivered without a matching OnDisable, so the two can differ during a build or
  // while a destroy is pending.
  const bool live = c.enabled_ && c.owner_->activeInHierarchy_ && !c.pendingDestroy_;
  if (live == c.live_) return;
  c.live_ = live;
  c.EngineLive(live);
}

void World::SyncComponent(Component& c) {
  if (c.inBuild_) return;
  GameObject& go = *c.owner_;
  if (go.activeInHierarchy_ && !c.awoken_) {
    // Set first, so a sync triggered from within Awake does not run it again.
    c.awoken_ = true;
    Guard([&] { c.Awake(); }, "Awake");
  }
  // Read after Awake, which may have disabled the component or deactivated its object; OnEnable is
  // then skipped.
  const bool want = go.activeInHierarchy_ && c.enabled_;
  if (want && !c.enabledState_) {
    c.enabledState_ = true;
    JoinPasses(c);
    Guard([&] { c.OnEnable(); }, "OnEnable");
  } else if (!want && c.enabledState_) {
    c.enabledState_ = false;
    MarkPassesStale();
    Guard([&] { c.OnDisable(); }, "OnDisable");
  }
  // Disabling just the component leaves its routines and invokes running; deactivating the object
  // stops them.
  if (!go.activeInHierarchy_) {
    routines_->StopAll(c);
    routines_->CancelInvokes(c);
  }
}

void World::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  // The output doubles as the queue: children are appended behind the entry being read, so parents
  // come before their children. Starting at the current size lets several subtrees share one list.
  const std::size_t start = out.size();
  out.push_back(&root);
  for (std::size_t i = start; i < out.size(); ++i)
    for (Transform* child : out[i]->transform_.children_) out.push_back(&child->gameObject());
}

void World::RefreshActivation(GameObject& root) {
  StructureChanged();
  // The scratch list works as a stack: a nested call from a callback adds past this range and
  // shrinks back before returning.
  const std::size_t start = activationScratch_.size();
  CollectSubtree(root, activationScratch_);
  const std::size_t end = activationScratch_.size();
  for (std::size_t i = start; i < end; ++i) {
    GameObject* go = activationScratch_[i];
    const Transform* p = go->transform_.parent_;
    // The parent's flag is already up to date because parents are collected first. All flags
    // settle in this loop before any callback below can read them.
    const bool active = go->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (active == go->activeInHierarchy_) continue;
    go->activeInHierarchy_ = active;
    for (auto& c : go->components_) RefreshLive(*c);
  }
  // Callbacks may change the hierarchy again; each sync reads the state as it then stands.
  for (std::size_t i = start; i < end; ++i) {
    GameObject* go = activationScratch_[i];
    // The size is read again each turn because a callback may add components.
    for (std::size_t k = 0; k < go->components_.size(); ++k) SyncComponent(*go->components_[k]);
  }
  activationScratch_.resize(start);
}

void World::DeleteObjects(std::vector<GameObject*>& doomed) {
  if (doomed.empty()) return;
  StructureChanged();
  // Each phase covers the whole set before the next begins, so an OnDestroy can still reach other
  // doomed objects, which are by then disabled but not freed.
  for (GameObject* go : doomed) {
    go->pendingDestroy_ = true;
    for (auto& c : go->components_) {
      c->pendingDestroy_ = true;
      RefreshLive(*c);
      if (c->enabledState_) {
        c->enabledState_ = false;
        Guard([&] { c->OnDisable(); }, "OnDisable");
      }
    }
  }
  for (GameObject* go : doomed)
    for (std::size_t k = 0; k < go->components_.size(); ++k) {
      Component& c = *go->components_[k];
      // A component that never woke gets no OnDestroy.
      if (c.awoken_) Guard([&] { c.OnDestroy(); }, "OnDestroy");
    }
  // After OnDestroy, so that routines started by those callbacks on doomed components are stopped
  // too.
  for (GameObject* go : doomed)
    for (auto& c : go->components_) {
      routines_->StopAll(*c);
      routines_->CancelInvokes(*c);
    }
  routines_->Sweep();
  for (GameObject* go : doomed)
    for (auto& c : go->components_) c->EngineDetach();
  // Roots of the doomed set leave their (surviving) parents.
  for (GameObject* go : doomed) {
    Transform* p = go->transform_.parent_;
    // Only the top of a doomed tree needs unlinking; links inside the tree disappear with it.
    if (p && !p->gameObject().pendingDestroy_) go->transform_.Detach();
  }
  // From here a null LifeToken() marks what is being deleted, which the purges below test.
  for (GameObject* go : doomed) go->ExpireAll();
  // Nothing may keep pointing at what is deleted now (a scene load can run with destroys pending).
  std::erase_if(pendingComponents_, [](Component* c) { return c->LifeToken() == nullptr; });
  std::erase_if(pendingObjects_, [](GameObject* o) { return o->LifeToken() == nullptr; });
  const auto gone = [](Component* c) { return c->LifeToken() == nullptr; };
  std::erase_if(components_, gone);
  for (PassList* list : {&unstarted_, &updaters_, &lateUpdaters_}) Compact(*list, gone);
  // Frees the objects and their components. It comes last because the purges above still read the
  // components they drop, and Compact writes to them.
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->LifeToken() == nullptr; });
  doomed.clear();
}

void World::CarryOutDestroys() {
  // Repeats because OnDisable or OnDestroy may destroy more; those land in the emptied queues and
  // are handled in the next round.
  while (!pendingComponents_.empty() || !pendingObjects_.empty()) {
    std::vector<Component*> comps;
    comps.swap(pendingComponents_);
    for (Component* c : comps) {
      if (c->owner_->pendingDestroy_) continue;  // goes with its object below
      if (c->enabledState_) {
        c->enabledState_ = false;
        Guard([&] { c->OnDisable(); }, "OnDisable");
      }
      if (c->awoken_) Guard([&] { c->OnDestroy(); }, "OnDestroy");
      routines_->StopAll(*c);
      routines_->CancelInvokes(*c);
      routines_->Sweep();
      c->EngineDetach();
      StructureChanged();
      std::erase(components_, c);
      for (PassList* list : {&unstarted_, &updaters_, &lateUpdaters_})
        Compact(*list, [c](const Component* x) { return x == c; });
      auto& list = c->owner_->components_;
      // Frees the component, so it must follow the removal from the lists above.
      std::erase_if(list, [c](const std::unique_ptr<Component>& u) { return u.get() == c; });
    }
    std::vector<GameObject*> roots;
    roots.swap(pendingObjects_);
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots) {
      if (r->LifeToken() == nullptr) continue;
      const Transform* p = r->transform_.parent_;
      // If a child and then its parent were destroyed, both are queued; collecting the child here
      // as well would put it in the doomed list twice.
      if (p && p->gameObject().pendingDestroy_) continue;  // deleted with its parent
      CollectSubtree(*r, doomed);
    }
    DeleteObjects(doomed);
  }
}

void World::DestroyNonPersistentNow() {
  std::vector<GameObject*> doomed;
  for (auto& o : objects_)
    if (!o->transform_.parent_ && !o->persistent_ && o->LifeToken()) CollectSubtree(*o, doomed);
  // Deletes immediately, including objects whose destroy is still pending; DeleteObjects clears
  // those from the queues.
  DeleteObjects(doomed);
}

// --- Frame --------------------------------------------------------------------------------

void World::JoinPasses(Component& c) {
  if (!c.started_) Join(unstarted_, c);
  if (!c.noUpdate_) Join(updaters_, c);
  if (!c.noLateUpdate_) Join(lateUpdaters_, c);
}

void World::Join(PassList& list, Component& c) {
  // The bit marks membership, so a component disabled and enabled again before the list is
  // compacted keeps its one entry.
  if (c.passes_ & list.bit) return;
  c.passes_ |= list.bit;
  // Keeps the list in creation order. With orders 3, 7, 9 and next at 2, joining 5 inserts at
  // index 1 and next becomes 3, still pointing at 9.
  const auto at = std::lower_bound(list.items.begin(), list.items.end(), &c,
                                   [](const Component* a, const Component* b) { return a->order_ < b->order_; });
  // Joining behind the running pass's position keeps its next entry where it was.
  if (list.running && static_cast<std::size_t>(at - list.items.begin()) < list.next) ++list.next;
  list.items.insert(at, &c);
}

// Only a flag, since a pass may be walking the list; UpdateComponents removes the entries once its
// walk is over.
void World::MarkPassesStale() { unstarted_.stale = updaters_.stale = lateUpdaters_.stale = true; }

template <class Gone> void World::Compact(PassList& list, Gone&& gone) {
  std::size_t kept = 0;
  // The loop index refers to old positions while list.next shrinks, so the comparison needs the
  // original value. With next at 3 and entries 0 and 2 removed, next becomes 1, where old entry 3
  // now stands.
  const std::size_t next = list.next;
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    Component* c = list.items[i];
    if (gone(c)) {
      // Without clearing the bit, Join would refuse this component later.
      c->passes_ &= static_cast<std::uint8_t>(~list.bit);
      if (list.running && i < next) --list.next;
    } else {
      list.items[kept++] = c;
    }
  }
  list.items.resize(kept);
}

void World::StartComponents() {
  // Components made during this pass (also by a Start) wait for the next frame.
  const std::uint64_t madeBefore = nextOrder_;
  PassList& list = unstarted_;
  list.running = true;
  for (list.next = 0; list.next < list.items.size();) {
    Component* c = list.items[list.next++];
    // Entries can be out of date, so the flags are checked again here.
    if (!c->started_ && c->enabledState_ && !c->pendingDestroy_ && c->order_ < madeBefore) {
      c->started_ = true;
      Guard([&] { c->Start(); }, "Start");
    }
  }
  list.running = false;
  // Enabled components too new for this pass stay listed. One disabled before its Start is dropped
  // and joins again when enabled.
  Compact(list, [](const Component* c) { return c->started_ || !c->enabledState_ || c->pendingDestroy_; });
  list.stale = false;
}

void World::UpdateComponents(bool late) {
  // Start therefore runs before the component's first Update, in the same frame.
  if (!late) StartComponents();
  PassList& list = late ? lateUpdaters_ : updaters_;
  // A component made during this pass has not started, so it first updates in the next frame.
  bool dropped = false;
  list.running = true;
  for (list.next = 0; list.next < list.items.size();) {
    Component* c = list.items[list.next++];
    if (!c->started_ || !c->enabledState_ || c->pendingDestroy_) continue;
    if (late) {
      Guard([&] { c->LateUpdate(); }, "LateUpdate");
      dropped |= c->noLateUpdate_;
    } else {
      Guard([&] { c->Update(); }, "Update");
      // Read after the call: a component whose flag is set by then leaves the list, and JoinPasses
      // will not add it again.
      dropped |= c->noUpdate_;
    }
  }
  list.running = false;
  // Frames in which nothing left the list skip the compaction.
  if (dropped || list.stale) {
    Compact(list, [late](const Component* c) {
      return !c->enabledState_ || c->pendingDestroy_ || (late ? c->noLateUpdate_ : c->noUpdate_);
    });
    list.stale = false;
  }
}

void World::Step(double unscaledDelta) {
  ++frameCount_;
  unscaledDeltaTime_ = static_cast<float>(unscaledDelta);
  // With a time scale of 0.5, a step of 0.02 advances time_ by 0.01 and unscaledTime_ by 0.02.
  deltaTime_ = static_cast<float>(unscaledDelta * timeScale_);
  unscaledTime_ += unscaledDelta;
  time_ += deltaTime_;

  ui_->Step(*this);         // 1
  physics_->Step(*this);    // 2
  UpdateComponents(false);  // 3
  // Before the routines, so one waiting for an answer can resume in the frame the answer
  // completes.
  WebRequest::Step();       // 4
  routines_->Step(*this);
  BackgroundWork::DeliverFinished();
  tweens_->Step(*this);      // 5
  UpdateComponents(true);    // 6
  // After LateUpdate, so cameras and objects moved there are tested where they ended up.
  visibility_->Step(*this);  // 7
  particles_->Step(*this);   // 8
  audio_->Step(*this);
  if (const auto& present = Services().present) Guard(present, "present");
  // Last, so that objects destroyed during the frame stay allocated for the steps above; a pending
  // scene load follows once they are gone.
  CarryOutDestroys();  // 9
  scenes_->CarryOutPendingLoad(*this);
}

void World::SetApplicationPaused(bool paused) {
  // Counted beforehand, so components added by a callback are not told of this change.
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->enabledState_ && !c->pendingDestroy_) Guard([&] { c->OnApplicationPause(paused); }, "OnApplicationPause");
  }
}

}  // namespace engine
