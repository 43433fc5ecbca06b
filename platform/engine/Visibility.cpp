#include "platform/engine/Visibility.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/Renderer.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
// Sends OnBecameInvisible to every component of the renderer's object (switched-off ones too, so
// a receiver can react to its own deactivation).
void SendInvisible(Renderer& r) {
  GameObject& go = r.gameObject();
  if (go.IsPendingDestroy()) return;
  const Ref<GameObject> alive(go);  // a callback may delete the object (a scene loaded at once)
  const auto& comps = go.components();
  const std::size_t n = comps.size();
  for (std::size_t k = 0; k < n && alive && k < comps.size(); ++k) {
    Component* c = comps[k].get();
    World::Guard([c] { c->OnBecameInvisible(); }, "OnBecameInvisible");
  }
}
// Four floats or four masks in one register; lane-wise + and * round exactly as the scalar
// operations do, so the lanes give Frustum::Intersects's answer.
typedef float Lanes __attribute__((vector_size(16)));
typedef int Mask __attribute__((vector_size(16)));

Lanes Load(const float* p) {
  Lanes l;
  std::memcpy(&l, p, sizeof l);
  return l;
}
Lanes Splat(float v) { return Lanes{v, v, v, v}; }
// Per lane, hi where the plane's normal points along the axis (>= 0), else lo.
Lanes Pick(Lanes normal, float hi, float lo) {
  const Mask along = normal >= 0;
  Mask h, l;
  const Lanes vh = Splat(hi), vl = Splat(lo);
  std::memcpy(&h, &vh, sizeof h);
  std::memcpy(&l, &vl, sizeof l);
  const Mask picked = (along & h) | (~along & l);
  Lanes out;
  std::memcpy(&out, &picked, sizeof out);
  return out;
}

// Equal corners give the same answer (a -0 for a +0 only changes the sign of a zero distance).
bool SameBox(const Bounds& a, const Bounds& b) { return a.min == b.min && a.max == b.max; }
}  // namespace

void VisibilitySystem::View::SetPlanes(const Frustum& f) {
  for (int i = 0; i < 8; ++i) {
    const Vector4 p = i < 6 ? f.planes[i] : Vector4{0};  // an empty plane never rejects
    x[i] = p.x;
    y[i] = p.y;
    z[i] = p.z;
    w[i] = p.w;
  }
}

bool VisibilitySystem::View::Intersects(const Bounds& box) const {
  for (int k = 0; k < 8; k += 4) {
    const Lanes px = Load(x + k), py = Load(y + k), pz = Load(z + k), pw = Load(w + k);
    // Each plane against the box corner furthest along its normal, summed as the scalar test does.
    const Lanes d = ((px * Pick(px, box.max.x, box.min.x) + py * Pick(py, box.max.y, box.min.y)) +
                     pz * Pick(pz, box.max.z, box.min.z)) +
                    pw;
    const Mask outside = d < 0;
    if (outside[0] | outside[1] | outside[2] | outside[3]) return false;
  }
  return true;
}

VisibilitySystem::VisibilitySystem() {
  views_.reserve(4);
  leaving_.reserve(16);
  entries_.reserve(64);
}

Camera* VisibilitySystem::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

void VisibilitySystem::Register(Camera& c) { cameras_.push_back(&c); }
void VisibilitySystem::Unregister(Camera& c) { std::erase(cameras_, &c); }
void VisibilitySystem::Unregister(Renderer& r) { liveRenderers_.Set(r, false); }
void VisibilitySystem::SetLive(Renderer& r, bool live) { liveRenderers_.Set(r, live); }

void VisibilitySystem::RendererSwitchedOff(Renderer& r) {
  if (!r.visible_) return;
  r.visible_ = false;
  // OnDisable also runs when the renderer is deleted; still enabled on an active object then.
  if (r.enabled() && r.gameObject().activeInHierarchy()) return;
  SendInvisible(r);
}

bool VisibilitySystem::UpdateViews() {
  std::size_t n = 0;
  bool changed = false;
  for (Camera* c : cameras_) {
    if (!c->isActiveAndEnabled()) continue;
    const Transform& t = c->transform();
    t.localToWorldMatrix();  // brings the stamp up to date
    const Lens lens{c,
                    t.worldStamp(),
                    c->fieldOfView,
                    c->orthographicSize,
                    c->nearClipPlane,
                    c->farClipPlane,
                    c->pixelWidth(),
                    c->pixelHeight(),
                    c->orthographic};
    if (n == views_.size()) views_.emplace_back();
    View& v = views_[n++];
    if (!(v.lens == lens)) {
      v.lens = lens;
      v.SetPlanes(c->frustum());
      changed = true;
    }
    if (v.cullingMask != c->cullingMask) {
      v.cullingMask = c->cullingMask;
      changed = true;
    }
  }
  changed |= n != viewCount_;
  viewCount_ = n;
  return changed;
}

void VisibilitySystem::Relink(const World& world) {
  entriesLive_ = liveRenderers_.version();
  entriesStructure_ = world.structureVersion();
  entries_.clear();
  for (Renderer* r : liveRenderers_) {
    Entry e{r, &r->gameObject(), &r->transform(), nullptr, nullptr};
    if (const auto* m = dynamic_cast<const MeshRenderer*>(r)) {
      e.filter = m->filter();
      e.cache = &m->bounds_;
    }
    entries_.push_back(e);
  }
}

void VisibilitySystem::Step(World& world) {
  if (UpdateViews()) ++viewsRevision_;
  if (entriesLive_ != liveRenderers_.version() || entriesStructure_ != world.structureVersion()) Relink(world);

  leaving_.clear();
  for (const Entry& e : entries_) {
    Renderer* r = e.renderer;
    const Bounds box = e.cache ? MeshRenderer::BoundsOf(*e.cache, *e.transform, e.filter) : r->bounds();
    const int layer = e.object->layer;
    if (r->testedViews_ != viewsRevision_ || r->testedLayer_ != layer || !SameBox(r->testedBox_, box)) {
      bool seen = false;
      for (std::size_t k = 0; k < viewCount_ && !seen; ++k) {
        const View& v = views_[k];
        const bool layerOk = layer < 0 || layer > 31 || ((static_cast<unsigned>(v.cullingMask) >> layer) & 1u);
        seen = layerOk && v.Intersects(box);
      }
      r->testedBox_ = box;
      r->testedLayer_ = layer;
      r->testedViews_ = viewsRevision_;
      r->testedSeen_ = seen;
    }
    if (r->visible_ && !r->testedSeen_) leaving_.emplace_back(r);
    r->visible_ = r->testedSeen_;
  }
  // Collected first: a receiver may move, switch off or destroy other renderers.
  for (std::size_t k = 0; k < leaving_.size(); ++k)
    if (Renderer* r = leaving_[k].get()) SendInvisible(*r);
  leaving_.clear();
}

namespace RenderSettings {
std::shared_ptr<Material> skybox() { return World::Current().visibility().skybox; }
void SetSkybox(std::shared_ptr<Material> material) { World::Current().visibility().skybox = std::move(material); }
Color BackgroundColor(const Camera& camera) {
  const auto& sky = World::Current().visibility().skybox;
  if (camera.clearFlags == CameraClearFlags::Skybox && sky && sky->HasProperty("_Color1"))
    return sky->GetColor("_Color1");
  return camera.backgroundColor;
}
}  // namespace RenderSettings

}  // namespace engine
