// The fade: the fader for the screen's orientation, the change made only at the fade-out's end
// (hide before show; the scene load after the fade-out), and the fade-in after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFlowSupport.h"
#include "kit/FadeSystem.h"
#include "kit/GameManager.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Check.h"
#include "platform/engine/SceneManager.h"

using namespace PelkoInteractive::Tessaly;

namespace {

// AddComponent creates the recorders without arguments, so they find the running test's list
// through this pointer. Null means that nothing is recorded.
std::vector<std::string>* g_calls = nullptr;

// Recorders on different objects write to one list, so the order of calls between objects can be
// compared, not just their number.
class Recorder : public engine::Component {
 public:
  void OnEnable() override {
    if (g_calls) g_calls->push_back(gameObject().name + ".OnEnable");
  }
  void OnDisable() override {  // also called when the fixture's world goes
    if (g_calls) g_calls->push_back(gameObject().name + ".OnDisable");
  }
};

class FadeSystemTest : public flowtest::FlowTest {
 protected:
  std::vector<std::string> calls;
  FadeSystemTest() {
    g_calls = &calls;
    engine::SceneManager::Register("FadeTestTarget", [] { engine::GameObject::Create("TargetContent"); });
  }
  // This body runs before the list and the base class are destroyed. With the pointer null, a
  // world that goes down with the base cannot write to a vector that no longer exists.
  ~FadeSystemTest() override { g_calls = nullptr; }

  // The game manager is asked for first for its side effect: the fade system is expected to be
  // there afterwards, and its pointer is used unchecked.
  FadeSystem& Fade() {
    GameManager::Instance();
    return *FadeSystem::Instance();
  }
  // Reads the first child, and gives an empty text when there is none, so a missing fader fails as
  // a wrong name.
  static std::string FaderName(FadeSystem& fade) {
    return fade.transform().childCount() ? fade.transform().GetChild(0)->gameObject().name : "";
  }
};

}  // namespace

TEST_F(FadeSystemTest, InstantiatesTheFaderOfTheScreensOrientation) {
  struct Case {
    int width, height;
    const char* fader;
  };
  // The square screen gets the portrait fader, so landscape needs a width greater than the height.
  for (const Case c : {Case{720, 1280, "Fader (Portrait)"}, Case{1280, 720, "Fader (Landscape)"},
                       Case{800, 800, "Fader (Portrait)"}}) {
    SCOPED_TRACE(c.fader);
    GameManager::ResetInstance();
    // Dropped first because the assignment below would otherwise build the new world while the old
    // one still exists. The screen size is then set before Fade() creates the fader that depends
    // on it.
    world.reset();
    world = std::make_unique<engine::World>();
    engine::Screen::SetSize(c.width, c.height);
    FadeSystem& fade = Fade();
    EXPECT_EQ(FaderName(fade), c.fader);
    ASSERT_TRUE(fade.fadeAnim);
    EXPECT_TRUE(fade.fadeAnim->gameObject().transform().IsChildOf(fade.transform()));
  }
}

TEST_F(FadeSystemTest, LoadsTheSceneOnlyAfterTheFadeOutHasFinishedThenFadesIn) {
  flowtest::TraceLog trace;
  FadeSystem& fade = Fade();
  engine::Ref<FadeSystem> ref(fade);
  fade.LoadScene("FadeTestTarget");
  // Half a fade leaves the old scene active. The full length run after the next check makes one
  // and a half, which is past the dark point.
  Run(scenes::kFadeSeconds * 0.5);
  EXPECT_NE(world->scenes().activeSceneName(), "FadeTestTarget") << "still darkening";
  Run(scenes::kFadeSeconds);
  EXPECT_EQ(world->scenes().activeSceneName(), "FadeTestTarget");
  ASSERT_TRUE(ref) << "the fade object survives the load";
  // The request must be used up, or the next fade would load this scene again.
  EXPECT_FALSE(fade.SceneName.has_value());
  EXPECT_EQ(fade.OnSceneLoaded.Count(), 0);

  // Order of what happened: fade-out, the dark point, the scene, the fade-in.
  std::vector<std::string> order;
  // Trigger lines keep their own text and phase lines are written as "dark", so one list shows how
  // the fade and the load interleave.
  for (const auto& l : trace.lines) {
    if (l["kind"] == "fade" && l.contains("trigger")) order.push_back(l["trigger"].get<std::string>());
    if (l["kind"] == "fade" && l.contains("phase")) order.push_back("dark");
    if (l["kind"] == "scene") order.push_back("scene");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"FadeOut", "dark", "FadeIn", "scene"}))
      << "the load asked at the dark point is carried out at the end of that frame";
}

TEST_F(FadeSystemTest, APanelSwitchHidesBeforeItShowsAndReRunsTheSamePanel) {
  FadeSystem& fade = Fade();
  engine::GameObject& a = engine::GameObject::Create("A");
  a.AddComponent<Recorder>();
  engine::GameObject& b = engine::GameObject::Create("B");
  b.AddComponent<Recorder>();
  b.SetActive(false);
  // Drops the entries made by the set-up itself: adding a recorder to an active object and
  // switching B off both cause calls.
  calls.clear();

  fade.LoadScene(&a, &b);
  Run(0.05);
  EXPECT_TRUE(calls.empty()) << "nothing changes before the darkest point";
  Run(scenes::kFadeSeconds + 0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.OnDisable", "B.OnEnable"}));

  calls.clear();
  // The first switch left B active. Hiding before showing turns it off and on again; the other
  // order would leave it hidden.
  fade.LoadScene(&b, &b);
  Run(scenes::kFadeSeconds + 0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"B.OnDisable", "B.OnEnable"}));
}

TEST_F(FadeSystemTest, SkipsObjectsDestroyedWhileDarkening) {
  FadeSystem& fade = Fade();
  engine::GameObject& a = engine::GameObject::Create("A");
  engine::GameObject& b = engine::GameObject::Create("B");
  b.AddComponent<Recorder>();
  b.SetActive(false);
  calls.clear();
  fade.LoadScene(&a, &b);
  // The request already holds B when it is destroyed. At the dark point B has to be passed over
  // while A is still hidden.
  world->Destroy(b);
  Run(scenes::kFadeSeconds + 0.1);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_TRUE(calls.empty());
}

TEST_F(FadeSystemTest, TwoRequestsBeforeTheDarkPointRunTheChangeTwiceAndLoadOnce) {
  flowtest::TraceLog trace;
  FadeSystem& fade = Fade();
  engine::GameObject& a = engine::GameObject::Create("A");
  a.AddComponent<Recorder>();
  calls.clear();
  fade.LoadScene("FadeTestTarget");
  fade.LoadScene(&a, &a);
  // Each request adds its own listener, even though both wait for the same dark point.
  EXPECT_EQ(fade.OnSceneLoaded.Count(), 2);
  Run(scenes::kFadeSeconds + 0.1);
  EXPECT_EQ(trace.Of("scene").size(), 1u);
  EXPECT_EQ(fade.OnSceneLoaded.Count(), 0);
}

TEST_F(FadeSystemTest, AFadeCompletedWithNoFadeWaitingChangesNothing) {
  FadeSystem& fade = Fade();
  engine::GameObject& a = engine::GameObject::Create("A");
  fade.hideObj = &a;  // left from an earlier fade
  // Called directly, with no request made, so no listener is registered and the leftover hideObj
  // must not be acted on.
  fade.fadeAnim->GetComponent<FadeEvents>()->OnFadeCompleted();
  EXPECT_TRUE(a.activeSelf());
  EXPECT_EQ(world->scenes().activeSceneName(), "");
}

TEST_F(FadeSystemTest, RefusesAnUnknownSceneBeforeTheScreenDarkens) {
  flowtest::TraceLog trace;
  FadeSystem& fade = Fade();
  // The name is checked when the request is made. A throw at the dark point would come with the
  // screen already black.
  EXPECT_THROW(fade.LoadScene("NoSuchScene"), engine::SetupError);
  Run(scenes::kFadeSeconds + 0.1);
  EXPECT_TRUE(trace.Of("fade").empty()) << "no fade started";
  // A listener left behind by the refused request would run at the end of the next fade.
  EXPECT_EQ(fade.OnSceneLoaded.Count(), 0);
}

TEST_F(FadeSystemTest, ASecondFadeComponentRemovesItsOwnObject) {
  FadeSystem& fade = Fade();
  engine::GameObject& extra = engine::GameObject::Create("FadeSystem (scene copy)");
  extra.AddComponent<FadeSystem>();
  // Taken while the object is alive, so that its removal can be seen after the frame.
  engine::Ref<engine::GameObject> ref(extra);
  world->Step(kFrame);
  EXPECT_FALSE(ref);
  // The first fade system must stay the instance, since requests that are under way are registered
  // with it.
  EXPECT_EQ(FadeSystem::Instance(), &fade);
}
