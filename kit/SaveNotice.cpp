/*
 * Builds a hidden box with one line of text, then polls the save system every frame. A notice
 * shows the box and starts a countdown, and the countdown's end hides it again. The box is built
 * once and only switched on and off afterwards.
 */
#include "kit/SaveNotice.h"

#include "kit/SetShown.h"
#include "kit/TSK_SaveSystem.h"
#include "platform/engine/PersistentInstance.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"

namespace PelkoInteractive::Tessaly {

void SaveNotice::Awake() {
  // When the claim fails nothing is built, so box_ and label_ stay empty and Update returns at
  // once.
  if (!engine::PersistentInstance<SaveNotice>::Claim(*this)) return;
  auto& canvas = gameObject().AddComponent<engine::Canvas>();
  canvas.sortingOrder = 1000;
  engine::RectTransform& box = engine::RectTransform::Create("SaveNoticeBox", &transform());
  box.anchorMin = box.anchorMax = {0.5f, 1.0f};
  box.pivot = {0.5f, 1.0f};
  box.anchoredPosition = {0, -24};
  box.sizeDelta = {660, 64};
  auto& card = box.gameObject().AddComponent<engine::Image>();
  card.sprite.name = "Panel";
  card.color = {0.90f, 0.33f, 0.33f, 0.95f};
  engine::RectTransform& text = engine::RectTransform::Create("SaveNoticeText", &box.transform());
  text.Stretch();
  auto& label = text.gameObject().AddComponent<engine::Text>();
  label.fontSize = 24;
  label.color = {1, 1, 1, 1};
  box_ = engine::Ref<engine::GameObject>(&box.gameObject());
  label_ = engine::Ref<engine::Text>(&label);
  box.gameObject().SetActive(false);
}

void SaveNotice::Update() {
  // Checked before TakeNotice so that no notice is taken without a label to show it.
  if (!box_ || !label_) return;
  if (std::optional<std::string> notice = TSK_SaveSystem::TakeNotice()) {
    label_->text = *notice;
    // A notice arriving while another is shown replaces its text and restarts the full time.
    left_ = showSeconds;
    SetShown(box_.get(), true, {{"text", *notice}});
    return;
  }
  // The first test makes the hiding happen once, as left_ is then zero or less. Unscaled time
  // keeps the countdown independent of the game's time scale.
  if (left_ > 0 && (left_ -= engine::Time::unscaledDeltaTime()) <= 0) SetShown(box_.get(), false);
}

}  // namespace PelkoInteractive::Tessaly
