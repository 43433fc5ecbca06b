#pragma once
// The gameplay HUD: tap prompt, level label and progress bar, pop-up reactions, and the level-end
// statistics. Driven by the spawner, the washer and the cleaning parts.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"

namespace gameplay {

class UIManager : public engine::Component {
 public:
  inline static const char* const kStreakText = "You are on a streak!";
  inline static const char* const kSpotText = "You missed a spot!";

  engine::Ref<engine::GameObject> tapToContinue;
  engine::Ref<engine::Image> progressBar;
  engine::Ref<engine::Text> levelTxt;
  engine::Ref<engine::Image> stars;
  engine::Ref<engine::Image> plate;
  engine::Ref<engine::Text> cleanlinessTxt;
  engine::Ref<engine::Text> dontMissCreamTxt;
  engine::Ref<engine::Text> spotTxt;
  engine::Ref<engine::Transform> goodEmoji;
  engine::Ref<engine::Transform> sadEmoji;
  std::vector<engine::Sprite> goodSprites;
  std::vector<engine::Sprite> sadSprites;
  engine::Ref<engine::Image> goodImage;
  engine::Ref<engine::Image> sadImage;
  float textPopUpTime = 0.5f;
  float textDelay = 0.3f;
  engine::Tween missSeq, spotSeq, goodSeq, sadSeq;
  float cleanlinessPerc = 0;
  // What the last level end handed to the kit, for the level-end card.
  struct LevelResult {
    float percentage = 0;
    int starsCollected = 0;
    int totalStars = 0;
    bool fell = false;  // the level was lost to the walls (the washer fell)
  } result;
  // Feedback at the washer: a short word that pops up over it (a star collected, a wall hit).
  engine::Ref<engine::Text> washerTxt;
  engine::Tween washerSeq;
  // The group of the level-end statistics: hidden while a level is played, shown at its end.
  engine::Ref<engine::GameObject> levelStats;

  // The scene's HUD (null when it has none).
  static UIManager* Instance();

  void Awake() override;
  void Start() override;

  void StartGame();
  // Level label from the progress record; the bar's fill = val (shown clamped to full).
  void UpdateLevelProgress(float val);
  void Combo();
  // The streak was broken: a streak message still up goes at once (a hit, a miss or a waste
  // must not read as a streak).
  void ComboEnded();
  void SpotWarning();
  void WasteWarning();
  void PerfectAction();
  void MissedAction();
  // Hands the cleanliness to the kit and animates the statistics (on real time).
  void ShowGameCompleteMenu(float percentage, int starsCollected, int totalStars);
  void ResetUI();
  // Pops text up over the world point (the washer), in colour.
  void WasherFeedback(const std::string& text, engine::Color colour, engine::Vector3 worldPoint);
  // Ends every running pop-up at once (the level has ended: its result speaks now).
  void HidePopUps();
  void UpdateCleanliness(int starsShown, int totalStars);

 private:
  engine::Tween TextPopUp(engine::Transform& target);
  void AnimateStatistics(float percentage, int starsCollected, int totalStars);
  std::vector<engine::Tween> statistics_;
};

}  // namespace gameplay
