// The fader templates: a full-screen black overlay on its own top canvas whose animator takes the
// triggers "FadeOut" (darken) and "FadeIn" (brighten). The fade-out ends by calling
// FadeEvents::OnFadeCompleted, the moment the fade system makes its change. Fades run in real
// time, so a fade out of a paused dialogue takes as long as any other.
#include <algorithm>

#include "kit/FadeSystem.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/Trace.h"
#include "platform/engine/UI.h"
#include "scenes/KitScenes.h"

namespace scenes {

namespace {

using PelkoInteractive::Tessaly::FadeEvents;
using PelkoInteractive::Tessaly::FadeSystem;

// Plays the overlay's two clips when the animator's triggers are set.
class FaderAnimation : public engine::Component {
 public:
  engine::Ref<engine::Image> overlay;
  float seconds = kFadeSeconds;

  void Awake() override {
    if (auto* a = GetComponent<engine::Animator>()) a->triggered.Add(this, &FaderAnimation::OnTrigger);
    SetAlpha(0);
  }

  void Update() override {
    if (direction_ == 0) return;
    alpha_ = std::clamp(alpha_ + direction_ * engine::Time::unscaledDeltaTime() / seconds, 0.0f, 1.0f);
    SetAlpha(alpha_);
    if (direction_ > 0 && alpha_ >= 1) {
      direction_ = 0;
      // The fade-out clip's end event.
      if (auto* events = GetComponent<FadeEvents>()) events->OnFadeCompleted();
    } else if (direction_ < 0 && alpha_ <= 0) {
      direction_ = 0;
      if (overlay) overlay->raycastTarget = false;
    }
  }

 private:
  float alpha_ = 0;
  int direction_ = 0;  // +1 darkening, -1 brightening

  void OnTrigger(const std::string& name) {
    auto* a = GetComponent<engine::Animator>();
    if (name == "FadeOut") {
      direction_ = 1;
      if (overlay) overlay->raycastTarget = true;  // no presses reach the panels while dark
    } else if (name == "FadeIn") {
      direction_ = -1;
    } else {
      return;
    }
    if (a) a->ResetTrigger(name);
    engine::Trace::Emit("fade", {{"trigger", name}});
  }

  void SetAlpha(float a) {
    if (overlay) overlay->color.a = a;
  }
};

engine::Template Fader(const char* name, engine::Vector2 reference) {
  return engine::Template{name, [reference](engine::GameObject& root) {
                            auto& canvas = root.AddComponent<engine::Canvas>();
                            canvas.referenceResolution = reference;
                            canvas.sortingOrder = 1000;
                            root.AddComponent<engine::RectTransform>().Stretch();
                            engine::RectTransform& cover =
                                engine::RectTransform::Create("FadeOverlay", &root.transform());
                            cover.Stretch();
                            auto& image = cover.gameObject().AddComponent<engine::Image>();
                            image.color = engine::Color{0.02f, 0.05f, 0.12f, 0};
                            image.raycastTarget = false;
                            root.AddComponent<engine::Animator>();
                            root.AddComponent<FadeEvents>();
                            root.AddComponent<FaderAnimation>().overlay = &image;
                          }};
}

}  // namespace

void RegisterFaderTemplates() {
  engine::Resources::RegisterTemplate(FadeSystem::kPortraitFader, Fader("Fader (Portrait)", {720, 1280}));
  engine::Resources::RegisterTemplate(FadeSystem::kLandscapeFader, Fader("Fader (Landscape)", {1280, 720}));
}

}  // namespace scenes
