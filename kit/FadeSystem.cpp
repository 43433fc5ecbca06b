/*
 * Covers a scene change or a panel swap with a fade to black and back. Either LoadScene triggers
 * the fade-out, stores what is to change and subscribes OnFadeOutFinished to OnSceneLoaded.
 * FadeEvents::OnFadeCompleted invokes that event at the dark point, where the stored change is
 * made and the fade-in triggered.
 */
#include "kit/FadeSystem.h"

#include "common/SharedUtils.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Check.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"

namespace PelkoInteractive::Tessaly {

void FadeSystem::Awake() {
  if (!engine::PersistentInstance<FadeSystem>::Claim(*this)) return;
  const bool portrait = Shared::SharedUtils::GameOrientation() == Shared::Orientation::Portrait;
  const engine::Template& fader = engine::Resources::RequireTemplate(portrait ? kPortraitFader : kLandscapeFader);
  world().Instantiate(fader, &transform());
  // Looked up after Instantiate, because the animator comes with the fader just placed under this
  // object.
  fadeAnim = GetComponentInChildren<engine::Animator>();
}

void FadeSystem::LoadScene(const std::string& sceneName) {
  // Checked before anything darkens: a bad name found at the darkest point would leave the
  // screen black for good.
  engine::Require(engine::SceneManager::IsRegistered(sceneName),
                  "FadeSystem.LoadScene: no scene '" + sceneName + "' is registered (scenes/)");
  if (fadeAnim) fadeAnim->SetTrigger("FadeOut");
  SceneName = sceneName;
  OnSceneLoaded.Add(this, &FadeSystem::OnFadeOutFinished);
}

void FadeSystem::LoadScene(engine::GameObject* objectToHide, engine::GameObject* objectToShow) {
  if (fadeAnim) fadeAnim->SetTrigger("FadeOut");
  hideObj = objectToHide;
  showObj = objectToShow;
  OnSceneLoaded.Add(this, &FadeSystem::OnFadeOutFinished);
}

void FadeSystem::OnFadeOutFinished() {
  // Hide before show: a panel that is both passes through disabled and enabled again.
  if (engine::GameObject* h = hideObj.get()) h->SetActive(false);
  if (engine::GameObject* s = showObj.get()) s->SetActive(true);
  // SceneName is empty for a panel swap, which stays in the current scene.
  if (SceneName) world().scenes().LoadScene(*SceneName);
  // Makes the subscription last for one fade; without this the next dark point would run the
  // handler once more.
  OnSceneLoaded.Remove(this, &FadeSystem::OnFadeOutFinished);
  // Cleared so that a later panel swap does not load this scene again.
  SceneName.reset();
  if (fadeAnim) fadeAnim->SetTrigger("FadeIn");
}

void FadeEvents::OnFadeCompleted() {
  FadeSystem* fade = FadeSystem::Instance();
  engine::Trace::Emit("fade", {{"phase", "dark"}, {"subscribers", fade ? fade->OnSceneLoaded.Count() : 0}});
  if (fade && fade->OnSceneLoaded.Count() > 0) fade->OnSceneLoaded.Invoke();
}

}  // namespace PelkoInteractive::Tessaly
