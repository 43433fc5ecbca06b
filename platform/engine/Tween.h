#pragma once
// Tweens and sequences, stepped once a frame (step 5 of World.h).
//
//   Tween pop = Tweens::Scale(label, 1.0f, 0.5f);              // uniform scale to 1 in 0.5 s
//   Tween seq = Tweens::Sequence()
//                   .Append(Tweens::Rotate(washer, {0, 0, 2}, 0.25f).SetEase(Ease::Linear))
//                   .AppendInterval(0.3f)
//                   .SetLoops(2)          // restart loops; -1 repeats for ever
//                   .SetAutoKill(false)   // kept after completion so that it can be restarted
//                   .SetUpdate(true)      // unscaled (real) time
//                   .OnComplete([this] { busy = false; })
//                   .Pause();
//   seq.Restart();                         // from the very beginning, delay included
//
// Rules:
// - A tween starts playing when created (unless paused) and first advances in the frame after
//   the one in which it was created, played or restarted, so a 0.5 s tween made at game time t
//   ends at t + 0.5.
// - Start values are read from the target when a tween first starts (after its delay, or when
//   its place in a sequence is reached); Restart goes back to those captured values.
// - A Tween is a checked handle: once killed, or finished with auto-kill on (the default), it
//   reads as gone and every call on it does nothing. A tween whose target (or linked object)
//   was destroyed ends quietly: no further values, no OnComplete.
// - Tweens inside a sequence are driven by it: they take its time mode, and are controlled
//   (paused, killed, restarted) only through the sequence.
// - Tweens step in creation order, so of two tweens on one target the later one wins.
// - Records come from a pool: a steady frame allocates nothing.
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/engine/Object.h"

namespace engine {

class Image;
class Transform;
class TweenSystem;
class World;

// Easing curves. OutQuad is the default of every tween.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};
// The eased share of the way at progress t (0 to 1): 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

// One pooled tween record (engine internal; reach it through a Tween handle).
struct TweenRecord {
  struct Child {
    std::uint32_t index;
    double start;
  };
  std::uint32_t generation = 1;
  bool used = false;
  bool killed = false;  // gone for handles; freed after the step that is running
  int kind = 0;
  // Target and values.
  Ref<Transform> transform;
  Ref<Image> image;
  Ref<Object> link;
  bool hasTransform = false, hasImage = false, hasLink = false;
  std::function<float()> getter;
  std::function<void(float)> setter;
  int axis = -1;
  Vector3 fromV{0}, toV{0};
  Quaternion fromQ{1, 0, 0, 0}, toQ{1, 0, 0, 0};
  float fromF = 0, toF = 0;
  // Settings.
  double duration = 0, delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  bool autoKill = true, unscaled = false;
  std::function<void()> onComplete, onUpdate;
  // Sequence.
  std::uint32_t parent = UINT32_MAX;
  std::vector<Child> children;
  double lastStart = 0;
  // Play state.
  bool playing = true, captured = false, complete = false, doneInCycle = false;
  double elapsed = 0;
  int loopIndex = 0;
  std::int64_t holdFrame = -1;
  std::uint32_t epoch = 0;
};

// Checked handle to a tween or a sequence. Default-constructed it is gone. Setters return a
// copy of the handle so that calls chain.
class Tween {
 public:
  Tween() = default;

  // Still exists: not killed, and not finished with auto-kill on.
  bool IsActive() const;
  bool IsPlaying() const;
  // Ran to its end (kept only with SetAutoKill(false)).
  bool IsComplete() const;
  // Seconds of one loop, without the delay (a sequence: its timeline).
  float Duration() const;
  // Seconds played since the (re)start, delay included.
  float Elapsed() const;
  int CompletedLoops() const;

  Tween SetEase(Ease ease) const;
  Tween SetDelay(float seconds) const;
  // Number of plays, each restarting from the start values; -1 repeats until killed.
  Tween SetLoops(int loops) const;
  Tween SetAutoKill(bool autoKill) const;
  // true: advances by real (unscaled) time, ignoring the time scale.
  Tween SetUpdate(bool unscaledTime) const;
  // Called once when the last loop ends (not when killed, nor when its target is destroyed).
  Tween OnComplete(std::function<void()> fn) const;
  // Called after every change of the tween's values.
  Tween OnUpdate(std::function<void()> fn) const;
  // Ends the tween quietly when object is destroyed (for float tweens whose setter reaches into
  // a component).
  Tween SetLink(const Object& object) const;

  Tween Pause() const;
  // Resumes a paused tween; a completed tween stays complete (use Restart).
  Tween Play() const;
  // Back to the captured start values and playing from the very beginning, delay included.
  Tween Restart() const;
  // Removes the tween (a sequence with all it holds). With complete, it first jumps to its end
  // and calls OnComplete.
  void Kill(bool complete = false) const;

  // Sequences only. The tween becomes part of this sequence (it must be fresh: not already in
  // a sequence and not yet started).
  Tween Append(Tween tween) const;
  // Starts together with the previously appended or joined item.
  Tween Join(Tween tween) const;
  Tween Insert(float atSeconds, Tween tween) const;
  Tween AppendInterval(float seconds) const;
  Tween AppendCallback(std::function<void()> fn) const;

  bool operator==(const Tween& other) const = default;

 private:
  friend class TweenSystem;
  std::uint32_t system_ = 0;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
  TweenRecord* Resolve(TweenSystem** system = nullptr) const;
};

// Owns every tween of a world and steps them.
class TweenSystem {
 public:
  TweenSystem();
  ~TweenSystem();
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Frame step 5.
  void Step(World& world);

  Tween CreateScale(Transform& target, Vector3 to, float duration);
  // One axis (0 x, 1 y, 2 z) of the local scale; the other two keep their values.
  Tween CreateScaleAxis(Transform& target, int axis, float to, float duration);
  // World rotation to Euler angles in degrees, along the shortest way.
  Tween CreateRotate(Transform& target, Vector3 eulerDegrees, float duration);
  Tween CreateFill(Image& target, float to, float duration);
  Tween CreateFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
  Tween CreateSequence();
  Tween CreateInterval(float duration);

  // Records in use (tweens alive) and the pool's size.
  int ActiveCount() const;
  int PoolSize() const { return static_cast<int>(records_.size()); }
  // Kills every tween (a scene unload of the owner does this implicitly through the targets).
  void KillAll();

 private:
  friend class Tween;
  std::uint32_t id_;
  std::deque<TweenRecord> records_;  // stable addresses: callbacks may create tweens
  std::vector<std::uint32_t> free_;
  // Top-level records in creation order: a later tween on the same target wins, whatever pool
  // slot it took. Entries that left are kNone until the next sweep.
  std::vector<std::uint32_t> order_;
  int busy_ = 0;  // inside Step or a callback: frees wait
  int pendingFrees_ = 0;
  std::int64_t frame_ = 0;

  Tween Allocate(int kind);
  Tween AllocateTimed(int kind, float duration, const char* what);
  Tween CreateTransformTween(int kind, Transform& target, float duration, const char* what);
  TweenRecord& At(std::uint32_t index) { return records_[index]; }
  Tween HandleOf(std::uint32_t index) const;
  std::int64_t CurrentFrame() const;

  void Advance(std::uint32_t index, double dt);
  void Goto(std::uint32_t index, double t);
  void GotoCycle(std::uint32_t index, double p);
  void ResetCycle(std::uint32_t index);
  void Capture(TweenRecord& r);
  void Apply(TweenRecord& r, float e);
  void Rewind(std::uint32_t index);
  void ClearState(std::uint32_t index);
  bool Alive(const TweenRecord& r) const;
  double CycleLength(const TweenRecord& r) const;
  double TotalLength(const TweenRecord& r) const;
  void Finish(std::uint32_t index);
  void Release(std::uint32_t index);
  void MarkKilled(std::uint32_t index);
  void FreeNow(std::uint32_t index);
  void Sweep();
  void LeaveOrder(std::uint32_t index);
  void Call(std::function<void()>& fn, const char* where);
  void Restart(std::uint32_t index);
  void Complete(std::uint32_t index);
  void AddChild(std::uint32_t seq, Tween child, double at, bool join);
};

// Friendly creation in the current world.
namespace Tweens {
// Uniform scale of all three axes.
Tween Scale(Transform& target, float to, float duration);
Tween Scale(Transform& target, Vector3 to, float duration);
Tween ScaleX(Transform& target, float to, float duration);
Tween ScaleY(Transform& target, float to, float duration);
Tween ScaleZ(Transform& target, float to, float duration);
Tween Rotate(Transform& target, Vector3 eulerDegrees, float duration);
Tween Fill(Image& target, float to, float duration);
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
// The same, ending quietly once link (the component the getter and setter reach) is destroyed.
Tween To(const Object& link, std::function<float()> getter, std::function<void(float)> setter, float to,
         float duration);
Tween Sequence();
}  // namespace Tweens

}  // namespace engine
