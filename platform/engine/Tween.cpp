/*
 * Moves scales, rotations, fill amounts and arbitrary floats towards target values over time,
 * singly or arranged on a sequence's timeline. Callers hold small handles that are looked up again
 * on each use, while the state lives in pooled records owned by a TweenSystem. Each frame Step
 * walks the top-level records in creation order; Advance adds time, Goto turns it into a loop and
 * a position, and GotoCycle writes the values or passes local time down to children. User
 * callbacks can kill or restart tweens in the middle of this, so busy_ postpones frees until
 * Sweep, and epoch tells running code that its record was restarted.
 */
#include "platform/engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tweeny/easing.h>
#include <utility>

#include "platform/engine/Check.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace engine {

// Sections: easing; record kinds and the system registry; the handle; creation; stepping;
// control; friendly helpers.

// --- Easing -------------------------------------------------------------------------------

float Evaluate(Ease ease, float t) {
  // The ends are pinned here rather than left to the curve, so a finished tween lands exactly on
  // its target. Between them the back and elastic curves may leave the 0 to 1 range.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear: return E::linear.run(t, 0.0f, 1.0f);
    case Ease::InQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuart: return E::quarticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuart: return E::quarticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuart: return E::quarticInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuint: return E::quinticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuint: return E::quinticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuint: return E::quinticInOut.run(t, 0.0f, 1.0f);
    case Ease::InSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InExpo: return E::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo: return E::exponentialOut.run(t, 0.0f, 1.0f);
    case Ease::InOutExpo: return E::exponentialInOut.run(t, 0.0f, 1.0f);
    case Ease::InCirc: return E::circularIn.run(t, 0.0f, 1.0f);
    case Ease::OutCirc: return E::circularOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCirc: return E::circularInOut.run(t, 0.0f, 1.0f);
    case Ease::InBack: return E::backIn.run(t, 0.0f, 1.0f);
    case Ease::OutBack: return E::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack: return E::backInOut.run(t, 0.0f, 1.0f);
    case Ease::InElastic: return E::elasticIn.run(t, 0.0f, 1.0f);
    case Ease::OutElastic: return E::elasticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutElastic: return E::elasticInOut.run(t, 0.0f, 1.0f);
    case Ease::InBounce: return E::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce: return E::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBounce: return E::bounceInOut.run(t, 0.0f, 1.0f);
  }
  return t;
}

// --- Kinds and registry -------------------------------------------------------------------

namespace {

// IsLeaf tests a range, so the kinds that write values must stay together from kScale to kFloat.
// The last three write nothing of their own.
enum Kind { kScale = 1, kScaleAxis, kRotate, kFill, kFloat, kSequence, kInterval, kCallback };
// Serves both as "no parent" in a record, matching the default in TweenRecord, and as a vacated
// entry in order_.
constexpr std::uint32_t kNone = UINT32_MAX;
// Float time sums (frames of 1/60 s) land a hair off the exact duration.
constexpr double kEps = 1e-6;

// Handles store a system's id instead of its address, so a handle that outlives its system finds
// nothing here rather than following a dangling pointer.
struct Registered {
  std::uint32_t id;
  TweenSystem* system;
};
std::vector<Registered>& Registry() {
  static std::vector<Registered> r;
  return r;
}
// Starts at 1 because 0 is the system id of a default-constructed handle.
std::uint32_t g_nextSystemId = 1;

TweenSystem* FindSystem(std::uint32_t id) {
  for (const Registered& r : Registry())
    if (r.id == id) return r.system;
  return nullptr;
}

bool IsLeaf(int kind) { return kind >= kScale && kind <= kFloat; }

// Checks on paths that run often build their message only when they fail.
void Expect(bool ok, const char* message) {
  if (!ok) throw SetupError(message);
}

}  // namespace

TweenSystem::TweenSystem() : id_(g_nextSystemId++) { Registry().push_back({id_, this}); }

TweenSystem::~TweenSystem() {
  std::erase_if(Registry(), [this](const Registered& r) { return r.system == this; });
}

// --- Handle -------------------------------------------------------------------------------

TweenRecord* Tween::Resolve(TweenSystem** system) const {
  // A handle resolves only while its system is registered, its slot exists and the slot still
  // holds the same tween. MarkKilled raises the generation, so a handle with generation 3 fails
  // once the record moves to 4, even after the slot is reused.
  if (system_ == 0) return nullptr;
  TweenSystem* s = FindSystem(system_);
  if (!s || index_ >= s->records_.size()) return nullptr;
  TweenRecord& r = s->records_[index_];
  if (!r.used || r.killed || r.generation != generation_) return nullptr;
  if (system) *system = s;
  return &r;
}

bool Tween::IsActive() const { return Resolve() != nullptr; }

bool Tween::IsPlaying() const {
  const TweenRecord* r = Resolve();
  if (!r) return false;
  // A child's own playing flag is not what drives it, so the answer comes from the outermost
  // sequence. A child therefore reads as playing even before its place on the timeline is reached.
  if (r->parent != kNone) {
    TweenSystem* s = FindSystem(system_);
    const TweenRecord* top = r;
    while (top->parent != kNone) top = &s->records_[top->parent];
    return top->playing && !top->complete;
  }
  return r->playing && !r->complete;
}

bool Tween::IsComplete() const {
  const TweenRecord* r = Resolve();
  return r && r->complete;
}

float Tween::Duration() const {
  TweenSystem* s = nullptr;
  const TweenRecord* r = Resolve(&s);
  return r ? static_cast<float>(s->CycleLength(*r)) : 0.0f;
}

float Tween::Elapsed() const {
  const TweenRecord* r = Resolve();
  return r ? static_cast<float>(r->elapsed) : 0.0f;
}

int Tween::CompletedLoops() const {
  const TweenRecord* r = Resolve();
  if (!r) return 0;
  // loopIndex counts from 0 and stays on the last loop at the end: with 3 loops it stops at 2, so
  // a complete tween reports loops instead.
  return r->complete ? std::max(r->loops, 1) : r->loopIndex;
}

Tween Tween::SetEase(Ease ease) const {
  if (TweenRecord* r = Resolve()) r->ease = ease;
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  // Negative delays become 0. The delay counts once, before the first loop, not before each one.
  if (TweenRecord* r = Resolve()) r->delay = std::max(0.0f, seconds);
  return *this;
}

Tween Tween::SetLoops(int loops) const {
  if (TweenRecord* r = Resolve()) {
    // An endless child would give its parent an infinite cycle, and nothing after it could be
    // placed. AddChild makes the same check for loops set before the tween was added.
    Expect(!(loops < 0 && r->parent != kNone),
           "Tween::SetLoops(-1) on a tween inside a sequence: loop the sequence instead");
    // Any negative count is stored as -1 and 0 becomes 1, so the other code needs to handle only
    // "endless" and "at least one".
    r->loops = loops < 0 ? -1 : std::max(loops, 1);
  }
  return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
  if (TweenRecord* r = Resolve()) r->autoKill = autoKill;
  return *this;
}

Tween Tween::SetUpdate(bool unscaledTime) const {
  if (TweenRecord* r = Resolve()) r->unscaled = unscaledTime;
  return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
  if (TweenRecord* r = Resolve()) r->onComplete = std::move(fn);
  return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) const {
  if (TweenRecord* r = Resolve()) r->onUpdate = std::move(fn);
  return *this;
}

Tween Tween::SetLink(const Object& object) const {
  if (TweenRecord* r = Resolve()) {
    // hasLink is kept beside the reference because an empty reference alone could not tell "never
    // linked" from "linked object destroyed". Alive relies on the difference, and the transform
    // and image flags work the same way.
    r->link = Ref<Object>(const_cast<Object*>(&object));
    r->hasLink = true;
  }
  return *this;
}

namespace {
void RequireTopLevel(const TweenRecord& r, const char* what) {
  if (r.parent != kNone)
    throw SetupError(std::string("Tween::") + what +
                     " on a tween inside a sequence: control the sequence that holds it");
}
}  // namespace

Tween Tween::Pause() const {
  if (TweenRecord* r = Resolve()) {
    RequireTopLevel(*r, "Pause");
    r->playing = false;
  }
  return *this;
}

Tween Tween::Play() const {
  TweenSystem* s = nullptr;
  if (TweenRecord* r = Resolve(&s)) {
    RequireTopLevel(*r, "Play");
    if (!r->complete && !r->playing) {
      r->playing = true;
      // Holding the current frame keeps Step from advancing the tween in the frame that resumed
      // it. Calling Play on a tween that already plays leaves the hold alone, so it loses no
      // frame.
      r->holdFrame = s->CurrentFrame();
    }
  }
  return *this;
}

Tween Tween::Restart() const {
  TweenSystem* s = nullptr;
  if (TweenRecord* r = Resolve(&s)) {
    RequireTopLevel(*r, "Restart");
    s->Restart(index_);
  }
  return *this;
}

void Tween::Kill(bool complete) const {
  TweenSystem* s = nullptr;
  if (TweenRecord* r = Resolve(&s)) {
    RequireTopLevel(*r, "Kill");
    if (complete) s->Complete(index_);
    // Resolved again because OnComplete may already have killed the tween. A restart from that
    // callback keeps the generation, so the tween is still released here.
    if (Resolve()) s->Release(index_);
  }
}

Tween Tween::Append(Tween tween) const {
  TweenSystem* s = nullptr;
  if (TweenRecord* r = Resolve(&s)) {
    Expect(r->kind == kSequence, "Tween::Append: only a sequence takes other tweens");
    // The new item starts at the latest end of the items so far, not at the end of the last one
    // added. With items at 0 to 0.5 and 0.2 to 1.2, it starts at 1.2. That start is then fixed:
    // lengthening an earlier child later does not push it back.
    s->AddChild(index_, tween, s->CycleLength(*r), false);
  }
  return *this;
}

Tween Tween::Join(Tween tween) const {
  TweenSystem* s = nullptr;
  if (TweenRecord* r = Resolve(&s)) {
    Expect(r->kind == kSequence, "Tween::Join: only a sequence takes other tweens");
    // With join set, AddChild ignores the 0 and uses lastStart. Insert updates lastStart too, so a
    // Join after an Insert starts with the inserted item; in an empty sequence it starts at 0.
    s->AddChild(index_, tween, 0, true);
  }
  return *this;
}

Tween Tween::Insert(float atSeconds, Tween tween) const {
  TweenSystem* s = nullptr;
  if (TweenRecord* r = Resolve(&s)) {
    Expect(r->kind == kSequence, "Tween::Insert: only a sequence takes other tweens");
    s->AddChild(index_, tween, std::max(0.0f, atSeconds), false);
  }
  return *this;
}

Tween Tween::AppendInterval(float seconds) const {
  TweenSystem* s = nullptr;
  if (Resolve(&s)) Append(s->CreateInterval(seconds));
  return *this;
}

Tween Tween::AppendCallback(std::function<void()> fn) const {
  TweenSystem* s = nullptr;
  if (Resolve(&s)) {
    // A callback item is a child of zero length whose function is stored as its OnComplete.
    // GotoCycle calls it when the timeline reaches its start, once per cycle.
    Tween c = s->Allocate(kCallback);
    c.OnComplete(std::move(fn));
    Append(c);
  }
  return *this;
}

// --- Creation -----------------------------------------------------------------------------

std::int64_t TweenSystem::CurrentFrame() const {
  // frame_ is only refreshed by Step, so for code running earlier in a frame it still names the
  // previous one. Reading the world's counter gives new tweens the right frame to hold; frame_
  // serves when this system is not the current world's.
  World* w = World::TryCurrent();
  return w && &w->tweens() == this ? w->frameCount() : frame_;
}

Tween TweenSystem::HandleOf(std::uint32_t index) const {
  Tween t;
  t.system_ = id_;
  t.index_ = index;
  t.generation_ = records_[index].generation;
  return t;
}

Tween TweenSystem::Allocate(int kind) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(records_.size());
    records_.emplace_back();
    // The free list can never hold more entries than there are records, so reserving while the
    // pool grows means that a later free does not allocate.
    free_.reserve(records_.size());
    order_.reserve(records_.size());
  }
  TweenRecord& r = records_[index];
  std::vector<TweenRecord::Child> children = std::move(r.children);  // keeps its capacity
  children.clear();
  // The generation must survive the reset below. Starting again at 1 could make an old handle
  // match the slot's new tween.
  const std::uint32_t generation = r.generation;
  r = TweenRecord{};
  r.generation = generation;
  r.children = std::move(children);
  r.used = true;
  r.kind = kind;
  r.holdFrame = CurrentFrame();
  // A reused slot may have a low index, so update order comes from this list and not from
  // positions in the pool.
  order_.push_back(index);
  return HandleOf(index);
}

void TweenSystem::LeaveOrder(std::uint32_t index) {
  // The entry is blanked, not erased, because Step may be walking order_ by position and an erase
  // would shift later tweens past it.
  for (std::uint32_t& i : order_)
    if (i == index) i = kNone;
}

// What every timed tween shares: its duration checked (`what` names the call in the message), a
// record of `kind` allocated and timed. The reference lasts until the next allocation.
Tween TweenSystem::AllocateTimed(int kind, float duration, const char* what) {
  if (!(std::isfinite(duration) && duration >= 0))
    throw SetupError(std::string(what) + ": the duration must be a finite number of seconds, 0 or more");
  Tween t = Allocate(kind);
  records_[t.index_].duration = duration;
  return t;
}

Tween TweenSystem::CreateTransformTween(int kind, Transform& target, float duration, const char* what) {
  Tween t = AllocateTimed(kind, duration, what);
  TweenRecord& r = records_[t.index_];
  r.transform = Ref<Transform>(target);
  r.hasTransform = true;
  return t;
}

Tween TweenSystem::CreateScale(Transform& target, Vector3 to, float duration) {
  Tween t = CreateTransformTween(kScale, target, duration, "Tweens::Scale");
  records_[t.index_].toV = to;
  return t;
}

Tween TweenSystem::CreateScaleAxis(Transform& target, int axis, float to, float duration) {
  // Checked before anything is allocated, so a bad axis leaves no half-built record in the pool.
  Expect(axis >= 0 && axis <= 2, "Tween scale axis must be 0 (x), 1 (y) or 2 (z)");
  Tween t = CreateTransformTween(kScaleAxis, target, duration, "Tweens::ScaleX/Y/Z");
  records_[t.index_].axis = axis;
  records_[t.index_].toF = to;
  return t;
}

Tween TweenSystem::CreateRotate(Transform& target, Vector3 eulerDegrees, float duration) {
  Tween t = CreateTransformTween(kRotate, target, duration, "Tweens::Rotate");
  records_[t.index_].toQ = Euler(eulerDegrees);
  return t;
}

Tween TweenSystem::CreateFill(Image& target, float to, float duration) {
  Tween t = AllocateTimed(kFill, duration, "Tweens::Fill");
  TweenRecord& r = records_[t.index_];
  r.image = Ref<Image>(target);
  r.hasImage = true;
  r.toF = to;
  return t;
}

Tween TweenSystem::CreateFloat(std::function<float()> getter, std::function<void(float)> setter, float to,
                               float duration) {
  Expect(getter && setter, "Tweens::To needs both a getter and a setter");
  Tween t = AllocateTimed(kFloat, duration, "Tweens::To");
  TweenRecord& r = records_[t.index_];
  r.getter = std::move(getter);
  r.setter = std::move(setter);
  r.toF = to;
  return t;
}

Tween TweenSystem::CreateSequence() { return Allocate(kSequence); }

Tween TweenSystem::CreateInterval(float duration) {
  return AllocateTimed(kInterval, duration, "Tween::AppendInterval");
}

void TweenSystem::AddChild(std::uint32_t seq, Tween child, double at, bool join) {
  // All the checks come before the first change, so a refused child leaves both the sequence and
  // the child as they were.
  TweenRecord* c = child.Resolve();
  Expect(c != nullptr && child.system_ == id_,
         "Tween::Append/Join/Insert: the tween is gone (killed or finished) or belongs to another world");
  // A sequence holding itself would send CycleLength, Alive and the other walks over children into
  // endless recursion.
  Expect(child.index_ != seq, "Tween::Append: a sequence cannot hold itself");
  Expect(c->parent == kNone, "Tween::Append: the tween is already inside a sequence");
  // Elapsed time is tested as well as captured, because a tween still waiting out its delay has
  // captured nothing yet but has already begun.
  Expect(!c->captured && c->elapsed == 0 && !c->complete,
         "Tween::Append: the tween has already started; append tweens right after creating them");
  Expect(c->loops != -1, "Tween::Append: a tween that loops for ever cannot be part of a sequence");
  TweenRecord& r = records_[seq];
  const double start = join ? r.lastStart : at;
  c->parent = seq;
  c->playing = true;
  // Taken out of the step order so that its time comes from the sequence alone. Step also skips
  // records that have a parent, which covers an entry it has yet to reach.
  LeaveOrder(child.index_);
  r.children.push_back({child.index_, start});
  r.lastStart = start;
}

double TweenSystem::CycleLength(const TweenRecord& r) const {
  if (r.kind == kSequence) {
    double length = 0;
    // A child's share includes its delay and all its loops. A child starting at 0.3 with delay 0.1
    // and two loops of 0.5 ends at 1.4; the cycle is the latest such end, or 0 for an empty
    // sequence.
    for (const TweenRecord::Child& c : r.children) length = std::max(length, c.start + TotalLength(records_[c.index]));
    return length;
  }
  if (r.kind == kCallback) return 0;
  return r.duration;
}

double TweenSystem::TotalLength(const TweenRecord& r) const {
  if (r.loops < 0) return std::numeric_limits<double>::infinity();
  // With a delay of 0.2 and three loops of 0.5 this gives 1.7.
  return r.delay + CycleLength(r) * r.loops;
}

int TweenSystem::ActiveCount() const {
  int n = 0;
  for (const TweenRecord& r : records_) n += r.used && !r.killed;
  return n;
}

// --- Stepping -----------------------------------------------------------------------------

bool TweenSystem::Alive(const TweenRecord& r) const {
  if (r.hasTransform && !r.transform) return false;
  if (r.hasImage && !r.image) return false;
  if (r.hasLink && !r.link) return false;
  // One lost target anywhere below makes the whole sequence count as gone, so it ends as a unit
  // instead of playing on with a gap.
  for (const TweenRecord::Child& c : r.children)
    if (!Alive(records_[c.index])) return false;
  return true;
}

void TweenSystem::Call(std::function<void()>& fn, const char* where) {
  if (!fn) return;
  // Moved out while it runs, so that the callback may replace itself safely.
  std::function<void()> running = std::move(fn);
  fn = nullptr;  // a moved-from function is not guaranteed to be empty
  // While busy_ is above 0, Release only marks records, so the caller's references stay valid
  // after the callback even if it killed its own tween.
  ++busy_;
  World::Guard(running, where);
  --busy_;
  // Put back unless the callback installed a successor, so that it is there for the next update,
  // cycle or restart.
  if (!fn) fn = std::move(running);
}

void TweenSystem::Step(World& world) {
  frame_ = world.frameCount();
  const double scaled = world.deltaTime();
  const double unscaled = world.unscaledDeltaTime();
  ++busy_;
  // Tweens made during the step are held until the next frame anyway.
  const std::size_t n = order_.size();
  // Indexing is needed because a callback can create tweens and make order_ reallocate. It cannot
  // shrink meanwhile, since Sweep does nothing while busy_ is set.
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t i = order_[k];
    if (i == kNone) continue;
    TweenRecord& r = records_[i];
    if (!r.used || r.killed || r.parent != kNone) continue;
    // Tested before the play state, so a paused or completed tween is also released once its
    // target is destroyed.
    if (!Alive(r)) {
      Release(i);  // its target is gone: ends quietly
      continue;
    }
    if (!r.playing || r.complete || r.holdFrame == frame_) continue;
    Advance(i, r.unscaled ? unscaled : scaled);
  }
  --busy_;
  Sweep();
}

void TweenSystem::Advance(std::uint32_t index, double dt) {
  TweenRecord& r = records_[index];
  const std::uint32_t epoch = r.epoch;
  r.elapsed += dt;
  const double total = TotalLength(r);
  // The tolerance decides which frame ends the tween: a sum of 0.4999998 against 0.5 counts as
  // finished now instead of costing another frame. Goto then receives the exact total, so the last
  // values are the final ones. An endless tween has an infinite total and never finishes here.
  const bool finished = r.elapsed >= total - kEps;
  Goto(index, finished ? total : r.elapsed);
  // Goto may have run user code. After a kill or a restart the finish worked out above belongs to
  // a play that is over, so it is dropped.
  if (r.killed || r.epoch != epoch) return;
  if (finished) Finish(index);
}

void TweenSystem::Finish(std::uint32_t index) {
  TweenRecord& r = records_[index];
  const std::uint32_t epoch = r.epoch;
  // Set before the callback so that it sees a completed tween and a Restart from inside it is not
  // overwritten. autoKill is read afterwards, so the callback can still change it.
  r.complete = true;
  r.playing = false;
  Call(r.onComplete, "tween OnComplete");
  if (r.killed || r.epoch != epoch) return;  // killed or restarted by its own callback
  if (r.autoKill) Release(index);
}

void TweenSystem::Goto(std::uint32_t index, double t) {
  TweenRecord& r = records_[index];
  if (t < r.delay) return;  // waiting out its delay: nothing is touched yet
  const std::uint32_t epoch = r.epoch;
  const double u = t - r.delay;
  const double d = CycleLength(r);
  int k;
  double p;
  // A cycle of practically no length cannot be divided by, so it goes straight to the end of its
  // last loop; an endless one stays on its current loop.
  if (d <= kEps) {
    k = r.loops < 0 ? r.loopIndex : r.loops - 1;
    p = d;
  } else if (r.loops >= 0 && u >= d * r.loops - kEps) {
    k = r.loops - 1;
    p = d;
  } else {
    // With cycles of 0.5, three loops and a delay of 0.2, t = 0.95 gives u = 0.75, loop 1 and
    // position 0.25. The exact end, u = 1.5, is caught by the branch above as loop 2 at 0.5; the
    // division would give loop 3 at 0.
    k = static_cast<int>(std::floor(u / d));
    p = std::max(0.0, u - k * d);
  }
  if (k > r.loopIndex) {
    // Finish the loop that was running, then start the next one from the start values.
    GotoCycle(index, d);
    if (r.killed || r.epoch != epoch) return;
    r.loopIndex = k;
    ResetCycle(index);
  }
  GotoCycle(index, p);
}

void TweenSystem::GotoCycle(std::uint32_t index, double p) {
  TweenRecord& r = records_[index];
  const std::uint32_t epoch = r.epoch;
  if (r.kind == kSequence) {
    for (std::size_t j = 0; j < r.children.size(); ++j) {
      // Copied because a callback may append to this sequence and move the vector's storage. The
      // records themselves stay put in the deque.
      const TweenRecord::Child ch = r.children[j];
      TweenRecord& c = records_[ch.index];
      // A finished child is left alone for the rest of the cycle, so it neither repeats its
      // OnComplete nor overwrites a later child working on the same target.
      if (c.doneInCycle) continue;
      const double local = p - ch.start;
      if (local < 0) continue;
      const double total = TotalLength(c);
      if (local >= total - kEps) {
        Goto(ch.index, total);
        // This check must come before the flag is set: a restart during Goto has just cleared it,
        // and setting it now would make the new play skip this child. For the same reason the flag
        // is set before OnComplete runs.
        if (r.killed || r.epoch != epoch) return;
        c.doneInCycle = true;
        Call(c.onComplete, "tween OnComplete");
      } else {
        Goto(ch.index, local);
      }
      if (r.killed || r.epoch != epoch) return;
    }
    Call(r.onUpdate, "tween OnUpdate");
    return;
  }
  if (!IsLeaf(r.kind)) return;  // intervals and callbacks only take time
  // An earlier callback in this same step may have destroyed the target after Step checked it.
  if (!Alive(r)) return;
  // Start values are read once, on first reaching the tween. Neither a new loop nor a restart
  // clears captured, so later plays begin from the same values.
  if (!r.captured) {
    Capture(r);
    r.captured = true;
  }
  const double d = r.duration;
  // A duration of 0 jumps straight to the target. The clamp absorbs rounding in p; the eased
  // result itself may still overshoot.
  const float e = d > 0 ? Evaluate(r.ease, static_cast<float>(std::clamp(p / d, 0.0, 1.0))) : 1.0f;
  Apply(r, e);
  Call(r.onUpdate, "tween OnUpdate");
}

// Makes the children playable again for the next loop, through nested sequences too. The epoch
// stays as it is: this is not a restart, and raising it would make the running Goto and GotoCycle
// give up.
void TweenSystem::ResetCycle(std::uint32_t index) {
  TweenRecord& r = records_[index];
  for (const TweenRecord::Child& ch : r.children) {
    TweenRecord& c = records_[ch.index];
    c.doneInCycle = false;
    c.loopIndex = 0;
    ResetCycle(ch.index);
  }
}

void TweenSystem::Capture(TweenRecord& r) {
  switch (r.kind) {
    case kScale: r.fromV = r.transform->localScale(); break;
    case kScaleAxis:
      r.fromV = r.transform->localScale();
      // The end value is the captured scale with one component replaced, so Apply can treat it
      // like a full scale. From (1, 2, 3) with axis 1 and target 5 it becomes (1, 5, 3), and the
      // other two axes are written with their captured values on every update.
      r.toV = r.fromV;
      r.toV[r.axis] = r.toF;
      break;
    case kRotate: r.fromQ = r.transform->rotation(); break;
    case kFill: r.fromF = r.image->fillAmount; break;
    case kFloat: {
      float v = 0;
      ++busy_;
      World::Guard([&] { v = r.getter(); }, "tween getter");
      --busy_;
      r.fromF = v;
      break;
    }
    default: break;
  }
}

void TweenSystem::Apply(TweenRecord& r, float e) {
  switch (r.kind) {
    case kScale:
    case kScaleAxis: r.transform->SetLocalScale(r.fromV + (r.toV - r.fromV) * e); break;
    // The ends are assigned directly, so that interpolation rounding does not leave the rotation
    // slightly off its start or target.
    case kRotate: r.transform->SetRotation(e == 0 ? r.fromQ : e == 1 ? r.toQ : glm::slerp(r.fromQ, r.toQ, e)); break;
    case kFill: r.image->fillAmount = r.fromF + (r.toF - r.fromF) * e; break;
    case kFloat: {
      const float v = r.fromF + (r.toF - r.fromF) * e;
      // The setter is user code and may kill this tween, so frees have to wait until it returns.
      ++busy_;
      World::Guard([&] { r.setter(v); }, "tween setter");
      --busy_;
      break;
    }
    default: break;
  }
}

// --- Control ------------------------------------------------------------------------------

void TweenSystem::Rewind(std::uint32_t index) {
  TweenRecord& r = records_[index];
  // Later items first, so that the earliest start value on a shared target is the one left.
  for (std::size_t j = r.children.size(); j-- > 0;) Rewind(r.children[j].index);
  // A leaf that was never reached has no start value to go back to, and applying its defaults
  // would damage the target. OnUpdate is not called for a rewind.
  if (IsLeaf(r.kind) && r.captured && Alive(r)) Apply(r, 0);
}

void TweenSystem::ClearState(std::uint32_t index) {
  TweenRecord& r = records_[index];
  r.elapsed = 0;
  r.loopIndex = 0;
  r.complete = false;
  r.doneInCycle = false;
  // Tells any Advance, Goto, GotoCycle or Finish still running for this record to stop. Children
  // are raised too, so nested calls notice a restart of the outer sequence.
  ++r.epoch;
  for (const TweenRecord::Child& ch : r.children) ClearState(ch.index);
}

void TweenSystem::Restart(std::uint32_t index) {
  TweenRecord& r = records_[index];
  if (!Alive(r)) {
    Release(index);
    return;
  }
  // Rewinding can call user setters. Without this, one that kills the tween would have the record
  // freed and reset before the killed test below.
  ++busy_;
  Rewind(index);
  --busy_;
  if (r.killed) return Sweep();
  ClearState(index);
  r.playing = true;
  r.holdFrame = CurrentFrame();
  Sweep();
}

void TweenSystem::Complete(std::uint32_t index) {
  TweenRecord& r = records_[index];
  // A tween that is already complete is left alone, so Kill with complete does not call OnComplete
  // a second time.
  if (r.complete || !Alive(r)) return;
  ++busy_;
  const std::uint32_t epoch = r.epoch;
  double end = TotalLength(r);
  if (!std::isfinite(end)) end = r.delay + CycleLength(r) * (r.loopIndex + 1);
  Goto(index, end);
  // If user code killed or restarted the tween during the jump, its new state stands and
  // OnComplete is not called.
  if (!r.killed && r.epoch == epoch) {
    r.elapsed = end;
    r.complete = true;
    r.playing = false;
    Call(r.onComplete, "tween OnComplete");
  }
  --busy_;
}

void TweenSystem::MarkKilled(std::uint32_t index) {
  TweenRecord& r = records_[index];
  if (r.killed) return;
  r.killed = true;
  // From here on existing handles fail to resolve, although the record's contents stay until
  // FreeNow for code still using them. Children are marked separately because Sweep frees record
  // by record.
  ++r.generation;
  ++pendingFrees_;
  for (const TweenRecord::Child& ch : r.children) MarkKilled(ch.index);
}

void TweenSystem::Release(std::uint32_t index) {
  MarkKilled(index);
  Sweep();
}

void TweenSystem::FreeNow(std::uint32_t index) {
  TweenRecord& r = records_[index];
  r.used = false;
  r.killed = false;
  r.parent = kNone;
  // Functions and references are dropped now rather than when the slot is reused, so whatever they
  // captured is not kept alive by an idle record. Clearing children keeps its capacity for the
  // next sequence.
  r.getter = nullptr;
  r.setter = nullptr;
  r.onComplete = nullptr;
  r.onUpdate = nullptr;
  r.transform.reset();
  r.image.reset();
  r.link.reset();
  r.children.clear();
  free_.push_back(index);
  LeaveOrder(index);
}

void TweenSystem::Sweep() {
  // Nested calls fall through here and the work is left to a later sweep, such as the one that
  // ends Step.
  if (busy_ > 0) return;
  if (pendingFrees_ > 0) {
    for (std::uint32_t i = 0; i < records_.size(); ++i)
      if (records_[i].used && records_[i].killed) FreeNow(i);
    pendingFrees_ = 0;
  }
  // Runs after the frees, since they blank entries too. The remaining entries keep their relative
  // order, which decides which of two tweens on one target wins.
  std::erase(order_, kNone);
}

void TweenSystem::KillAll() {
  // Children are skipped here because MarkKilled reaches them through their sequence. No
  // OnComplete is called, and inside a callback the frees are postponed as usual.
  for (std::uint32_t i = 0; i < records_.size(); ++i)
    if (records_[i].used && !records_[i].killed && records_[i].parent == kNone) MarkKilled(i);
  Sweep();
}

// --- Friendly helpers ---------------------------------------------------------------------

namespace Tweens {
namespace {
// Looked up on each call, so a tween belongs to the world that is current when it is created.
TweenSystem& System() { return World::Current().tweens(); }
}  // namespace

Tween Scale(Transform& target, float to, float duration) { return System().CreateScale(target, Vector3{to}, duration); }
Tween Scale(Transform& target, Vector3 to, float duration) { return System().CreateScale(target, to, duration); }
Tween ScaleX(Transform& target, float to, float duration) { return System().CreateScaleAxis(target, 0, to, duration); }
Tween ScaleY(Transform& target, float to, float duration) { return System().CreateScaleAxis(target, 1, to, duration); }
Tween ScaleZ(Transform& target, float to, float duration) { return System().CreateScaleAxis(target, 2, to, duration); }
Tween Rotate(Transform& target, Vector3 eulerDegrees, float duration) {
  return System().CreateRotate(target, eulerDegrees, duration);
}
Tween Fill(Image& target, float to, float duration) { return System().CreateFill(target, to, duration); }
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
  return System().CreateFloat(std::move(getter), std::move(setter), to, duration);
}
Tween To(const Object& link, std::function<float()> getter, std::function<void(float)> setter, float to,
         float duration) {
  // A float tween has no transform or image for Alive to test, so the link is what ends it when
  // the object behind the two functions goes away.
  return To(std::move(getter), std::move(setter), to, duration).SetLink(link);
}
Tween Sequence() { return System().CreateSequence(); }
}  // namespace Tweens

}  // namespace engine
