#pragma once
// The level-end card's tally: the stars collected pop in one by one over their slots, then the
// coins the level paid fly from the reward line to the coin total, which counts up by a share as
// each one lands, with a tick. Only the shown numbers move: the save holds the whole total before
// the card opens, the shown total never passes it, and Finish (the card left early) shows the
// final numbers at once. It runs on real time: the kit pauses the game behind the card.
#include <memory>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace PelkoInteractive::Tessaly {
class TSK_GamePlay;
}

namespace scenes {

class LevelEndTally : public engine::Component {
 public:
  engine::Ref<PelkoInteractive::Tessaly::TSK_GamePlay> game;  // the total before the level paid
  engine::Ref<engine::Text> total;                            // the coin total's number
  engine::Ref<engine::RectTransform> takeOff;                 // where the coins leave (the reward line)
  engine::Ref<engine::RectTransform> landing;                 // where they land (the total's coin)
  engine::Ref<engine::RectTransform> sky;                     // the stretched layer the coins fly in
  std::vector<engine::Ref<engine::Image>> coins;              // the flying coins, hidden at rest
  std::vector<engine::Ref<engine::Image>> stars;              // the star slots, left to right
  engine::Ref<engine::Text> starCount;                        // "collected / total"
  engine::Ref<engine::AudioSource> sound;
  std::shared_ptr<const engine::AudioClip> tick;
  engine::Color starColour{1.0f, 0.78f, 0.15f, 1}, slotColour{0.76f, 0.79f, 0.86f, 1};
  // Seconds after the card opens: the stars start popping once the card has been seen, and the
  // coins leave while they pop, so that a card of six stars has told everything in two seconds
  // (players tap on about then).
  float firstStar = 0.3f, starGap = 0.25f, starPop = 0.3f;
  float coinStart = 0.6f, coinGap = 0.06f, coinFlight = 0.45f;
  // The star row (the slots' parent's units) and the coins' arc (the flying layer's units).
  float rowCentre = 0, rowStep = 44, rowWidth = 230, arcHeight = 70;

  // The numbers shown now.
  int shownCoins() const { return shown_; }
  int shownStars() const;
  // The card is being left: the final numbers at once, nothing more in flight.
  void Finish();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  int from_ = 0, to_ = 0, shown_ = 0, landed_ = 0, flying_ = 0;
  int collected_ = 0, slots_ = 0, starsCollected_ = 0, totalStars_ = 0;
  float elapsed_ = 0;  // real seconds since the card opened
  bool launched_ = false, preloaded_ = false;
  std::vector<float> progress_;  // of each coin's flight, 0 to 1
  std::vector<engine::Tween> tweens_;
  void Launch();
  void Land();
  void Show();
  void KillTweens();
};

}  // namespace scenes
