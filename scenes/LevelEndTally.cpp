/*
 * Runs the counting on the level-end card from state that OnEnable resets at every opening.
 * OnEnable starts the star tweens, Update calls Launch once coinStart has passed, and Land
 * advances the number as a coin's tween completes. Show rewrites both labels on every Update,
 * taking the star count from the stars' current scales rather than from a counter. Finish jumps to
 * the end state from any point, and OnDisable goes through it too. The tweens are kept in tweens_
 * so that KillTweens can stop them together.
 */
#include "scenes/LevelEndTally.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gameplay/UIManager.h"
#include "kit/SaveData.h"
#include "kit/TSK_GamePlay.h"
#include "kit/TSK_SFXController.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

namespace scenes {

namespace {

using PelkoInteractive::Tessaly::SaveData;

int SavedCoins() { return SaveData::Instance ? SaveData::Instance->Coins : 0; }

// The centre of a widget in the reference units of a stretched layer, from the layer's centre.
engine::Vector2 CentreIn(const engine::RectTransform& layer, const engine::RectTransform& widget) {
  // Dividing by perUnit turns screen pixels into the layer's own units: a layer 720 units wide
  // drawn over 1080 pixels gives 1.5, so a widget 300 pixels right of the centre comes out at 200.
  // A layer without width uses 1 to avoid dividing by zero.
  const engine::Rect l = layer.screenRect(), w = widget.screenRect();
  const float perUnit = layer.rect().width > 0 ? l.width / layer.rect().width : 1.0f;
  return (w.center() - l.center()) / perUnit;
}

void SetScale(engine::Transform& t, float s) { t.SetLocalScale(engine::Vector3{s}); }

}  // namespace

int LevelEndTally::shownStars() const {
  int n = 0;
  // A star counts once its scale reaches half size, so the number follows the pop without a
  // callback.
  for (int i = 0; i < collected_; ++i)
    if (stars[i] && stars[i]->transform().localScale().x >= 0.5f) ++n;
  return n;
}

void LevelEndTally::OnEnable() {
  KillTweens();
  if (const auto* kit = PelkoInteractive::Tessaly::TSK_SFXController::Instance(); kit && sound && !sound->mixer) {
    sound->mixer = kit->SoundMixer;
    sound->outputGroup = "SFX";
  }
  if (tick && !preloaded_) world().audio().Preload(tick);
  preloaded_ = true;
  // Capped by the save so the count cannot start above it: with 120 before the reward and 170
  // saved, it starts at 120. Without a game it starts at the saved total.
  from_ = std::min(game ? game->coinsBeforeReward : SavedCoins(), SavedCoins());
  shown_ = from_;
  landed_ = flying_ = 0;
  elapsed_ = 0;
  launched_ = false;
  for (auto& coin : coins)
    if (coin) coin->gameObject().SetActive(false);

  // The stars: a slot for each one the level laid (as many as fit), the collected ones popping
  // in over theirs from the left.
  const gameplay::UIManager* hud = gameplay::UIManager::Instance();
  const int total = hud ? hud->result.totalStars : 0;
  totalStars_ = total;
  slots_ = std::min(total, static_cast<int>(stars.size()));
  starsCollected_ = std::max(0, hud ? hud->result.starsCollected : 0);
  collected_ = std::min(starsCollected_, slots_);
  // The row tightens when full steps would not fit. With the default sizes, 3 slots keep the step
  // of 44 and sit at -44, 0 and 44 around rowCentre, while 6 slots get 230 / 6, about 38.3.
  const float spacing = slots_ > 0 ? std::min(rowStep, rowWidth / static_cast<float>(slots_)) : 0.0f;
  for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
    if (!stars[i]) continue;
    engine::Transform* slot = stars[i]->transform().parent();
    if (slot) {
      slot->gameObject().SetActive(i < slots_);
      if (auto* r = slot->gameObject().GetComponent<engine::RectTransform>())
        r->anchoredPosition = {rowCentre + (static_cast<float>(i) - 0.5f * static_cast<float>(slots_ - 1)) * spacing,
                               r->anchoredPosition.y};
    }
    SetScale(stars[i]->transform(), 0);
    if (i >= collected_) continue;
    tweens_.push_back(engine::Tweens::Scale(stars[i]->transform(), 1.0f, starPop)
                          .SetEase(engine::Ease::OutBack)
                          .SetDelay(firstStar + starGap * static_cast<float>(i))
                          .SetUpdate(true));
  }
  Show();
}

void LevelEndTally::OnDisable() { Finish(); }

void LevelEndTally::Update() {
  elapsed_ += engine::Time::unscaledDeltaTime();
  if (!launched_ && elapsed_ >= coinStart) Launch();
  Show();
}

// The coins the level paid take off: at most one a coin image, each carrying an equal share.
void LevelEndTally::Launch() {
  launched_ = true;
  to_ = SavedCoins();
  const int earned = to_ - from_;
  // With nothing earned, or without the widgets that define the path, the number goes straight to
  // the total.
  if (earned <= 0 || !sky || !takeOff || !landing) {
    shown_ = to_;
    return;
  }
  flying_ = std::min(earned, static_cast<int>(coins.size()));
  // Sized before any tween is made, because the callbacks index into it by k.
  progress_.assign(static_cast<std::size_t>(flying_), 0.0f);
  const engine::Vector2 a = CentreIn(*sky, *takeOff), b = CentreIn(*sky, *landing);
  for (int k = 0; k < flying_; ++k) {
    engine::Image* coin = coins[k].get();
    if (!coin) continue;
    // As e goes from 0 to 1 the sine adds nothing at either end and the full arcHeight halfway,
    // while the scale falls from 1 to 0.75. OnUpdate keeps a copy that outlives this call, so the
    // image is looked up again each time.
    const auto place = [this, k, a, b] {
      engine::Image* c = coins[k].get();
      if (!c) return;
      const float e = progress_[k];
      // A little arc up on the way; a touch smaller as it lands on the total's coin.
      const engine::Vector2 p = a + (b - a) * e + engine::Vector2{0, arcHeight * std::sin(3.14159265f * e)};
      c->rectTransform()->anchoredPosition = p;
      SetScale(c->transform(), 1.0f - 0.25f * e);
    };
    progress_[k] = 0;
    place();
    // Hidden at the start point until its own tween first updates, so waiting coins do not show.
    coin->gameObject().SetActive(false);
    tweens_.push_back(engine::Tweens::To([this, k] { return progress_[k]; }, [this, k](float v) { progress_[k] = v; },
                                         1.0f, coinFlight)
                          .SetLink(*this)
                          .SetEase(engine::Ease::InOutQuad)
                          .SetDelay(coinGap * static_cast<float>(k))
                          .SetUpdate(true)
                          .OnUpdate([this, k, place] {
                            if (coins[k]) coins[k]->gameObject().SetActive(true);
                            place();
                          })
                          .OnComplete([this, k] {
                            if (coins[k]) coins[k]->gameObject().SetActive(false);
                            Land();
                          }));
  }
}

void LevelEndTally::Land() {
  ++landed_;
  const int earned = to_ - from_;
  // Multiplying before dividing avoids losing the remainder: 50 coins over 8 images add 6, 12, 18
  // and so on to 43, and the last landing gives to_ exactly. The product is 64-bit so a large
  // reward cannot overflow it.
  shown_ = landed_ >= flying_ ? to_ : from_ + static_cast<int>(std::int64_t{earned} * landed_ / flying_);
  if (sound && tick) sound->PlayOneShot(tick, 0.8f);
  if (landing) {
    SetScale(landing->transform(), 1.25f);
    tweens_.push_back(engine::Tweens::Scale(landing->transform(), 1.0f, 0.12f).SetUpdate(true));
  }
}

void LevelEndTally::Finish() {
  // Tweens stop first, since a running one could overwrite the scales set below. Setting launched_
  // then keeps a later Update from launching the coins.
  KillTweens();
  launched_ = true;
  to_ = SavedCoins();
  shown_ = to_;
  for (auto& coin : coins)
    if (coin) coin->gameObject().SetActive(false);
  for (int i = 0; i < collected_; ++i)
    if (stars[i]) SetScale(stars[i]->transform(), 1);
  if (landing) SetScale(landing->transform(), 1);
  Show();
}

void LevelEndTally::Show() {
  // Never past the saved total, whatever was counted towards.
  shown_ = std::min(shown_, SavedCoins());
  if (total) total->text = std::to_string(shown_);
  // Once all the popped stars are in, the label switches to the real count, which may exceed the
  // slots: 7 of 8 stars on 6 slots reads 0 to 5, then 7.
  const int stars = shownStars();
  if (starCount)
    starCount->text =
        std::to_string(stars < collected_ ? stars : starsCollected_) + " / " + std::to_string(totalStars_);
}

void LevelEndTally::KillTweens() {
  for (const engine::Tween& t : tweens_) t.Kill();
  tweens_.clear();
}

}  // namespace scenes
