// The level-end card in the real "GamePlay" scene explains the result: why a level was lost, the
// grade of a won one (a medal and a word, apart from the stars), and "Try again" as the first
// button after a fail.
#include <gtest/gtest.h>

#include <string>

#include "GameFlowSupport.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Spawner.h"
#include "kit/SaveData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/UI.h"
#include "scenes/Scenes.h"

using namespace PelkoInteractive::Tessaly;

namespace {

class LevelEndCard : public flowtest::FlowTest {
 protected:
  LevelEndCard() {
    scenes::RegisterAll();
    world->scenes().LoadSceneNow(*world, "GamePlay");
    world->Step(kFrame);
    Run(2.1);
    Click("PlayButton");
  }
  void Click(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    ASSERT_NE(o, nullptr) << name;
    auto* b = o->GetComponent<engine::Button>();
    ASSERT_TRUE(b && b->Click()) << name << " is not an active button";
    Run(1.0);
  }
  static std::string Text(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    if (!o) return "(hidden)";
    auto* t = o->GetComponent<engine::Text>();
    if (!t) t = o->GetComponentInChildren<engine::Text>();
    return t ? t->text : "(no text)";
  }
  // A button's height on the card's button panel (shown or not).
  static float Y(const char* name) {
    engine::GameObject* card = engine::GameObject::Find("GameWinCard");
    engine::Transform* t = card ? card->transform().Find(name) : nullptr;
    return t ? t->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition.y : -1e9f;
  }
};

}  // namespace

TEST_F(LevelEndCard, SaysWhyALevelWasLostAndGradesAWonOne) {
  struct Case {
    const char* what;
    bool fall;
    int cleaned;  // of 100 vertices, when no fall
    const char *reason, *percent, *grade, *button;
  };
  const Case cases[] = {
      {"a fall", true, 0, "Two bumps \u2014 the washer fell", "\u2013", "", "Try again"},
      {"too little cleaned", false, 24, "24 % clean \u2014 33 % to pass", "24%", "", "Try again"},
      {"just short of the mark", false, 33, "33 % clean \u2014 33 % to pass", "33%", "", "Try again"},
      {"a clean win", false, 95, "", "95%", "Sparkling!", "Next level"},
      {"a narrow win", false, 40, "", "40%", "Passed", "Next level"},
  };
  gameplay::Spawner* spawner = gameplay::Spawner::Instance();
  gameplay::PlayerController* washer = gameplay::PlayerController::Instance();
  ASSERT_TRUE(spawner && washer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(spawner->CanStart());
    spawner->StartGame();
    if (c.fall) {
      washer->CollisionBehavior();
      washer->CollisionBehavior();
      Run(3.5);
      Click("ReviveCloseButton");  // the revive offer comes first; turned down, the card follows
    } else {
      spawner->coloredVertexCount = c.cleaned;
      spawner->totalVertexCount = 100;
      spawner->GameComplete(true);
    }
    Run(3.5);  // the dialogue's delay and the gauge's fill
    EXPECT_EQ(Text("FailReason"), c.reason);
    EXPECT_EQ(Text("PercentText"), c.percent);
    EXPECT_EQ(Text("GradeText"), c.grade);
    EXPECT_EQ(Text("ReplayButton"), c.button);
    EXPECT_GT(Y("ReplayButton"), Y("BackToMenuButton")) << "the main button comes first";
    EXPECT_EQ(Text("StarsCaption"), "\u2605 stars") << "stars are counted apart from the grade";
    Click("ReplayButton");
    Run(1.0);
  }
}
