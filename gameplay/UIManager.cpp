/*
 * Pop-ups are built once in Start as paused, reusable tween sequences, and the reaction methods
 * rewind and replay them. Zero scale is the hidden state throughout. The streak and missed-spot
 * messages share one text and one sequence, so the text must return to its resting words after a
 * streak. At level end the pop-ups are stopped, the result is handed to the host and the
 * statistics animate after the host's delay; ResetUI clears them for the next run.
 */
#include "gameplay/UIManager.h"

#include <string>

#include "gameplay/GameplayHost.h"
#include "gameplay/PlayerController.h"
#include "gameplay/SceneInstance.h"
#include "gameplay/Spawner.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Random.h"
#include "platform/engine/Trace.h"

namespace gameplay {

namespace {
// Accepts null, so callers can pass an unset or vanished text or emoji without checking.
void ScaleTo(engine::Transform* t, float s) {
  if (t) t->SetLocalScale(engine::Vector3{s});
}
engine::Transform* TransformOf(const engine::Ref<engine::Text>& text) { return text ? &text->transform() : nullptr; }
}  // namespace

UIManager* UIManager::Instance() { return SceneInstance<UIManager>::Get(); }

void UIManager::Awake() { SceneInstance<UIManager>::Set(this); }

engine::Tween UIManager::TextPopUp(engine::Transform& target) {
  using engine::Tweens::Scale;
  // Pulses between 1 and 0.95, holds, then shrinks away. With the default times that is 5 * 0.5 +
  // 0.3 + 0.05 = 2.85 s. Auto-kill is off because the same sequence is restarted for each message,
  // and it is built paused so that nothing shows at scene start.
  return engine::Tweens::Sequence()
      .Append(Scale(target, 1.0f, textPopUpTime))
      .Append(Scale(target, 0.95f, textPopUpTime))
      .Append(Scale(target, 1.0f, textPopUpTime))
      .Append(Scale(target, 0.95f, textPopUpTime))
      .Append(Scale(target, 1.0f, textPopUpTime))
      .AppendInterval(textDelay)
      .Append(Scale(target, 0.0f, 0.05f))
      .SetAutoKill(false)
      .SetUpdate(true)
      .Pause();
}

void UIManager::Start() {
  if (goodEmoji) goodImage = goodEmoji->gameObject().GetComponent<engine::Image>();
  if (sadEmoji) sadImage = sadEmoji->gameObject().GetComponent<engine::Image>();
  ScaleTo(TransformOf(dontMissCreamTxt), 0);
  ScaleTo(TransformOf(spotTxt), 0);
  UpdateLevelProgress(0);
  if (levelStats) levelStats->SetActive(false);

  using engine::Tweens::Scale;
  if (dontMissCreamTxt) missSeq = TextPopUp(dontMissCreamTxt->transform());
  if (spotTxt) {
    // The callback holds its own checked reference, so it can tell whether the text still exists
    // when the pop-up ends. It puts the resting words back after a streak message.
    engine::Ref<engine::Text> text = spotTxt;
    spotSeq = TextPopUp(spotTxt->transform()).OnComplete([text] {
      if (text) text->text = kSpotText;
    });
  }
  // A simpler pop-up: grow, hold, shrink, starting hidden. The good emoji takes 0.1 + 0.7 + 0.1 =
  // 0.9 s, the washer's word 0.8 s and the sad emoji 1.3 s.
  auto pop = [](engine::Transform& t, float in, float hold, float out) {
    t.SetLocalScale(engine::Vector3{0});
    return engine::Tweens::Sequence()
        .Append(Scale(t, 1.0f, in))
        .AppendInterval(hold)
        .Append(Scale(t, 0.0f, out))
        .SetAutoKill(false)
        .SetUpdate(true)
        .Pause();
  };
  if (goodEmoji) goodSeq = pop(*goodEmoji, 0.1f, 0.7f, 0.1f);
  if (washerTxt) washerSeq = pop(washerTxt->transform(), 0.1f, 0.5f, 0.2f);
  if (sadEmoji) sadSeq = pop(*sadEmoji, 0.3f, 0.7f, 0.3f);
}

void UIManager::StartGame() {
  if (tapToContinue) tapToContinue->SetActive(false);
}

void UIManager::UpdateLevelProgress(float val) {
  // The label is rewritten on each call, so it follows a change of level without a separate
  // notice.
  if (levelTxt) levelTxt->text = "level " + std::to_string(Spawner::CurrentLevel());
  if (progressBar) progressBar->fillAmount = val;
}

void UIManager::Combo() {
  if (engine::Trace::IsOpen()) engine::Trace::Emit("popup", {{"name", "streak"}});
  if (!spotTxt) return;
  spotTxt->text = kStreakText;
  // A pop-up may still be running on this text. It is stopped and hidden before the restart, so
  // the new message grows from nothing instead of jumping in at the old size.
  spotSeq.Pause();
  ScaleTo(TransformOf(spotTxt), 0);
  spotSeq.Restart();
}

void UIManager::ComboEnded() {
  // The text tells which message is up: a missed-spot warning that is still showing is left to
  // finish.
  if (!spotTxt || spotTxt->text != kStreakText) return;
  spotSeq.Pause();
  ScaleTo(TransformOf(spotTxt), 0);
  spotTxt->text = kSpotText;  // the resting text, as the pop-up's end leaves it
}

// Sets no text of its own and relies on kSpotText resting there. The end of the pop-up, ComboEnded
// and HidePopUps each restore it; without that, this warning would show the streak words.
void UIManager::SpotWarning() {
  if (engine::Trace::IsOpen()) engine::Trace::Emit("popup", {{"name", "spot"}});
  if (!spotTxt) return;
  spotSeq.Pause();
  ScaleTo(TransformOf(spotTxt), 0);
  spotSeq.Restart();
}

void UIManager::WasteWarning() {
  if (engine::Trace::IsOpen()) engine::Trace::Emit("popup", {{"name", "waste"}});
  if (!dontMissCreamTxt) return;
  missSeq.Pause();
  ScaleTo(TransformOf(dontMissCreamTxt), 0);
  missSeq.Restart();
}

void UIManager::PerfectAction() {
  if (engine::Trace::IsOpen()) engine::Trace::Emit("popup", {{"name", "happy"}});
  // An empty sprite list leaves the current picture in place and avoids a draw from an empty
  // range. The upper bound is exclusive, so the size itself is never used as an index.
  if (goodImage && !goodSprites.empty())
    goodImage->sprite = goodSprites[engine::Random::Range(0, static_cast<int>(goodSprites.size()))];
  if (goodEmoji) ScaleTo(goodEmoji.get(), 0);
  goodSeq.Restart();
}

void UIManager::MissedAction() {
  if (engine::Trace::IsOpen()) engine::Trace::Emit("popup", {{"name", "sad"}});
  if (sadImage && !sadSprites.empty())
    sadImage->sprite = sadSprites[engine::Random::Range(0, static_cast<int>(sadSprites.size()))];
  if (sadEmoji) ScaleTo(sadEmoji.get(), 0);
  sadSeq.Restart();
}

void UIManager::ShowGameCompleteMenu(float percentage, int starsCollected, int totalStars) {
  PelkoInteractive::Tessaly::GameplayHost& host = PelkoInteractive::Tessaly::GameplayHost::Current();
  const PlayerController* washer = PlayerController::Instance();
  // Stored before LevelEnded is called, so a card opened from that call already finds this level's
  // figures.
  result = {percentage, starsCollected, totalStars, washer && washer->playerFalling};
  // Stops reactions still on screen before the host is told, so they don't overlap the result.
  HidePopUps();
  host.LevelEnded(percentage);
  if (levelStats) levelStats->SetActive(true);
  // The statistics start with the kit's level-end dialogue: after its win delay, in game time.
  const float delay = host.LevelEndDelay();
  if (delay <= 0) {
    AnimateStatistics(percentage, starsCollected, totalStars);
    return;
  }
  // The figures are captured by value because the call runs later, when the spawner's counters may
  // already have been reset.
  Invoke([this, percentage, starsCollected, totalStars] { AnimateStatistics(percentage, starsCollected, totalStars); },
         delay);
}

void UIManager::AnimateStatistics(float percentage, int starsCollected, int totalStars) {
  // Tweens from an earlier showing are killed first; otherwise two sets would write the same fills
  // and the same counter.
  for (const engine::Tween& t : statistics_) t.Kill();
  statistics_.clear();
  if (stars) statistics_.push_back(engine::Tweens::Fill(*stars, percentage, 2).SetUpdate(true));
  // Despite its name, cleanlinessPerc counts stars here. It runs from its current value to
  // starsCollected over 2 s, and the cast drops the fraction: on the way to 3, a value of 1.7
  // shows as 1. The link ties the tween to this component, whose pointer the callbacks hold.
  statistics_.push_back(
      engine::Tweens::To([this] { return cleanlinessPerc; }, [this](float v) { cleanlinessPerc = v; },
                         static_cast<float>(starsCollected), 2)
          .SetLink(*this)
          .OnUpdate([this, totalStars] { UpdateCleanliness(static_cast<int>(cleanlinessPerc), totalStars); })
          .SetUpdate(true));
  if (plate) statistics_.push_back(engine::Tweens::Fill(*plate, percentage, 3).SetUpdate(true));
}

void UIManager::WasherFeedback(const std::string& text, engine::Color colour, engine::Vector3 worldPoint) {
  engine::Camera* cam = engine::Camera::main();
  engine::RectTransform* rect = washerTxt ? washerTxt->rectTransform() : nullptr;
  engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!cam || !rect || !canvas) return;
  const engine::Vector3 p = cam->WorldToScreenPoint(worldPoint);
  // With both anchors at the parent's lower left corner, anchoredPosition is measured from there,
  // as screen points are. Dividing by the scale factor turns pixels into canvas units: pixel (540,
  // 960) at factor 2 becomes (270, 480).
  rect->anchorMin = rect->anchorMax = {0, 0};
  rect->anchoredPosition = engine::Vector2{p.x, p.y} / canvas->scaleFactor();
  washerTxt->text = text;
  washerTxt->color = colour;
  ScaleTo(&washerTxt->transform(), 0);
  washerSeq.Restart();
}

void UIManager::HidePopUps() {
  // Pausing comes before the scales are zeroed, since a sequence still running would write its own
  // scale again on its next step.
  for (engine::Tween* seq : {&missSeq, &spotSeq, &goodSeq, &sadSeq, &washerSeq}) seq->Pause();
  if (washerTxt) ScaleTo(&washerTxt->transform(), 0);
  ScaleTo(TransformOf(dontMissCreamTxt), 0);
  ScaleTo(TransformOf(spotTxt), 0);
  if (spotTxt) spotTxt->text = kSpotText;  // the resting text, as the pop-up's end leaves it
  ScaleTo(goodEmoji.get(), 0);
  ScaleTo(sadEmoji.get(), 0);
}

void UIManager::ResetUI() {
  if (tapToContinue) tapToContinue->SetActive(true);
  if (levelStats) levelStats->SetActive(false);
  UpdateLevelProgress(0);
  // Killed before the fills are cleared, or a running tween would overwrite the zeros on its next
  // step.
  for (const engine::Tween& t : statistics_) t.Kill();
  statistics_.clear();
  if (stars) stars->fillAmount = 0;
  if (plate) plate->fillAmount = 0;
  // The star counter tween starts from this value, so the next level's statistics count up from
  // zero again.
  cleanlinessPerc = 0;
}

void UIManager::UpdateCleanliness(int starsShown, int totalStars) {
  if (cleanlinessTxt) cleanlinessTxt->text = std::to_string(starsShown) + " / " + std::to_string(totalStars);
}

}  // namespace gameplay
