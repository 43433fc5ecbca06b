/*
 * Flattens the widgets under each canvas into one cached draw list and walks it backwards to find
 * what lies under the pointer. Step feeds queued events one by one to HandlePointer, which finds a
 * press's handler through HandlerAt and TopmostAt and keeps it in pressed_ until the release.
 * DrawList, Canvases and TopmostAt call Refresh first, so a change made by one event's callback is
 * seen by the next hit test. Click skips hit testing and searches the world's objects by name,
 * while Back searches the draw list.
 */
#include "platform/engine/UiSystem.h"

#include <algorithm>
#include <string>

#include "platform/engine/Canvas.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Input.h"
#include "platform/engine/Selectable.h"
#include "platform/engine/TextUtil.h"
#include "platform/engine/World.h"

namespace engine {

namespace {

bool IsUiWidget(Component* c) { return (c->kinds() & (kKindBit<Graphic> | kKindBit<PointerHandler>)) != 0; }

// Depth-first, parent before children, siblings in order. A nested canvas is its own group.
void CollectSubtree(GameObject& go, std::vector<Component*>& out, bool root) {
  // Returning before the recursion drops the whole subtree, not just this object.
  if (!go.activeInHierarchy() || go.IsPendingDestroy()) return;
  // A nested canvas is collected from its own entry in canvases_; root exempts the canvas the walk
  // starts from, which would otherwise end it at once.
  if (!root && go.GetComponent<Canvas>()) return;
  for (const auto& c : go.components())
    if (c->isActiveAndEnabled() && IsUiWidget(c.get())) out.push_back(c.get());
  const Transform& t = go.transform();
  for (int i = 0; i < t.childCount(); ++i) CollectSubtree(t.GetChild(i)->gameObject(), out, false);
}

bool Hits(Component* c, Vector2 p) {
  if (auto* h = As<PointerHandler>(c)) {
    // Without a rectangle, a handler cannot be hit by position; CoversScreen is tested separately
    // in TopmostAt.
    if (h->rectTransform() == nullptr) return false;
    if (h->rectTransform()->screenRect().Contains(p)) return true;
  }
  if (auto* g = As<Graphic>(c)) {
    if (!g->raycastTarget) return false;
    const RectTransform* rt = g->rectTransform();
    return rt && rt->screenRect().Contains(p);
  }
  return false;
}

}  // namespace

// The lists hold raw pointers, so they rely on structureVersion changing whenever a component
// comes, goes or is switched. Sorting orders are compared by value as well.
void UiSystem::Refresh(World& world) {
  if (builtFor_ == &world && builtVersion_ == world.structureVersion()) {
    bool same = true;
    for (std::size_t i = 0; i < canvases_.size() && same; ++i) same = canvases_[i]->sortingOrder == canvasOrders_[i];
    if (same) return;
  }
  builtFor_ = &world;
  builtVersion_ = world.structureVersion();
  canvases_.clear();
  world.FindObjectsOfType<Canvas>(canvases_);
  std::erase_if(canvases_, [](Canvas* c) { return !c->isActiveAndEnabled(); });
  // Insertion sort: stable, and without the buffer std::stable_sort would allocate each time.
  for (std::size_t i = 1; i < canvases_.size(); ++i)
    for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  // Recorded after the sort, so index i here matches canvases_[i] in the check above. Orders 5, 0,
  // 5 become 0, 5, 5, and the two fives keep the order they were found in.
  canvasOrders_.clear();
  for (Canvas* c : canvases_) canvasOrders_.push_back(c->sortingOrder);
  drawList_.clear();
  for (Canvas* c : canvases_) CollectSubtree(c->gameObject(), drawList_, true);
  looseArea_ = nullptr;
  // Walked from the end, so the last matching area in the live list wins.
  for (auto it = world.liveComponents().rbegin(); it != world.liveComponents().rend(); ++it) {
    auto* area = As<PointerArea>(*it);
    if (area && area->isActiveAndEnabled() && !area->GetComponentInParent<Canvas>()) {
      looseArea_ = area;
      break;
    }
  }
}

const std::vector<Component*>& UiSystem::DrawList(World& world) {
  Refresh(world);
  return drawList_;
}

const std::vector<Canvas*>& UiSystem::Canvases(World& world) {
  Refresh(world);
  return canvases_;
}

// Returns the widget hit even when its press is swallowed; handler is then null.
Component* UiSystem::TopmostAt(World& world, Vector2 position, PointerHandler** handler) {
  *handler = nullptr;
  Refresh(world);
  Component* hit = nullptr;
  for (auto it = drawList_.rbegin(); it != drawList_.rend() && !hit; ++it) {
    auto* h = As<PointerHandler>(*it);
    if ((h && h->CoversScreen()) || Hits(*it, position)) hit = *it;
  }
  // A touch area outside every canvas lies below them all.
  if (!hit) hit = looseArea_;
  if (!hit) return nullptr;
  // The press climbs to the nearest handler on the hit object or its parents.
  for (Transform* t = &hit->transform(); t; t = t->parent()) {
    PointerHandler* found = nullptr;
    for (const auto& c : t->gameObject().components()) {
      auto* h = As<PointerHandler>(c.get());
      if (h && h->isActiveAndEnabled()) {
        found = h;
        break;
      }
    }
    if (found) {
      // The nearest enabled handler ends the climb even when it refuses the press, so a parent
      // behind it never gets it.
      if (found->AcceptsPress()) *handler = found;
      break;
    }
  }
  return hit;
}

PointerHandler* UiSystem::HandlerAt(World& world, Vector2 position) {
  PointerHandler* h = nullptr;
  TopmostAt(world, position, &h);
  return h;
}

PointerHandler* UiSystem::pressed() const { return pressed_.get(); }

void UiSystem::HandlePointer(World& world, const PointerEvent& event) {
  const Vector2 p = event.position;
  switch (event.type) {
    case PointerEvent::Type::Down: {
      Input::SetPointerState(p, true);
      if (PointerHandler* old = pressed_.get()) {
        // A second press without a release: the first one ends without a click.
        pressed_.reset();
        // The press and both flags are cleared before PointerUp runs, so a callback that asks
        // pressed() finds nothing held.
        old->held_ = false;
        old->over_ = false;
        if (old->isActiveAndEnabled()) World::Guard([&] { old->PointerUp(p, false); }, "pointer release");
      }
      // Looked up after the old press has ended, because that callback may have changed the UI.
      PointerHandler* h = HandlerAt(world, p);
      if (h && event.key && !h->CoversScreen()) h = nullptr;  // a key presses the touch area only
      if (!h) return;
      pressed_ = Ref<PointerHandler>(h);
      h->held_ = true;
      h->over_ = true;
      World::Guard([&] { h->PointerDown(p); }, "pointer press");
      break;
    }
    case PointerEvent::Type::Move: {
      // Passes the current button state back in, so a move changes the position only.
      Input::SetPointerState(p, Input::GetMouseButton());
      PointerHandler* h = pressed_.get();
      // A handler switched off in mid-press gets no drags but stays in pressed_ until the release.
      if (!h || !h->isActiveAndEnabled()) return;
      // The full-screen area is always under the pointer: no hit test for the held finger.
      const bool over = h->CoversScreen() || HandlerAt(world, p) == h;
      h->over_ = over;
      World::Guard([&] { h->PointerDrag(p, over); }, "pointer drag");
      break;
    }
    case PointerEvent::Type::Up: {
      Input::SetPointerState(p, false);
      PointerHandler* h = pressed_.get();
      pressed_.reset();
      if (!h) return;
      h->held_ = false;
      h->over_ = false;
      // Its flags are already cleared, but a disabled handler is not told of the release.
      if (!h->isActiveAndEnabled()) return;
      const bool over = h->CoversScreen() || HandlerAt(world, p) == h;
      World::Guard([&] { h->PointerUp(p, over); }, "pointer release");
      break;
    }
  }
}

void UiSystem::Step(World& world) {
  std::vector<PointerEvent>& queue = Input::Queue();
  // Events queued by the handlers themselves wait for the next frame.
  const std::size_t n = queue.size();
  for (std::size_t i = 0; i < n && i < queue.size(); ++i) {
    // Copied, because a handler that queues an event may make the vector reallocate.
    const PointerEvent e = queue[i];
    HandlePointer(world, e);
  }
  // With three events queued and two more added by handlers, the first three are erased and two
  // remain. The minimum covers a queue that shrank meanwhile.
  queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(std::min(n, queue.size())));
}

bool UiSystem::Click(std::string_view objectName) {
  World& world = World::Current();
  Require(&world.ui() == this, "UiSystem::Click(name) works on the current world's UI; pass the world");
  return Click(world, objectName);
}

// Buttons on all objects of that name are tried before toggles, and a widget that refuses the
// click does not end the search. found only selects the warning.
bool UiSystem::Click(World& world, std::string_view objectName) {
  bool found = false;
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& o : world.objects()) {
      if (o->name != objectName || !o->activeInHierarchy() || o->IsPendingDestroy()) continue;
      Selectable* s = nullptr;
      if (pass == 0)
        s = o->GetComponent<Button>();
      else
        s = o->GetComponent<Toggle>();
      if (!s || !s->isActiveAndEnabled()) continue;
      found = true;
      // Leaves at once on success, since the click may alter the object list being walked.
      if (auto* b = As<Button>(s); b && b->Click()) return true;
      if (auto* t = As<Toggle>(s); t && t->Click()) return true;
    }
  }
  const std::string name(objectName);
  Debug::LogWarning(found ? "Click " + name + ": the widget is not interactable"
                          : "Click " + name + ": no active button or toggle of that name");
  return false;
}

// Works like a phone's back key. Clicking ends the walk: the click may change the list.
void UiSystem::Back(World& world) {
  const std::vector<Component*>& list = DrawList(world);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    auto* button = As<Button>(*it);
    // A button that is not interactable is passed over here, so one beneath it can take the key.
    if (!button || !button->interactable) continue;
    // The word may stand anywhere in the name: PauseButton becomes pausebutton and matches pause.
    const std::string name = ToLowerAscii(button->gameObject().name);
    for (const char* word : {"back", "close", "pause"})
      if (name.find(word) != std::string::npos) {
        button->Click();
        return;
      }
  }
}

}  // namespace engine
