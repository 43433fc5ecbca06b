/*
 * Drives the UI as a player would: pointer events go into the input queue, a world step routes
 * them, and the tests read clicks, values and rectangles. A shared fixture supplies one world, one
 * canvas and a 720x1280 screen, where a canvas unit equals a pixel and expected numbers can be
 * read straight off the layout. The tests go from layout through press routing, sliders and
 * toggles to clicks by name, and end with the order in which graphics are drawn. Routing depends
 * on that same idea of order: what lies on top takes the press.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Input.h"
#include "platform/engine/Tween.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

using namespace engine;

namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-2);
  EXPECT_NEAR(r.y, y, 1e-2);
  EXPECT_NEAR(r.width, w, 1e-2);
  EXPECT_NEAR(r.height, h, 1e-2);
}

// The input queue and the screen size are global, so they are set before each test. The queue is
// emptied afterwards as well, so an event nobody consumed cannot reach the next test. The log
// capture lets tests check warnings.
struct UiFixture : ::testing::Test {
  World world;
  Canvas* canvas = nullptr;
  LogCapture logs;

  UiFixture() {
    Debug::SetEcho(false);
    Screen::SetSize(720, 1280);
    Input::Queue().clear();
    canvas = &GameObject::Create("Canvas").AddComponent<Canvas>();
  }
  ~UiFixture() override { Input::Queue().clear(); }

  // A widget centred at (x, y) reference units from the canvas's bottom left.
  RectTransform& Place(const char* name, float x, float y, float w, float h, Transform* parent = nullptr) {
    RectTransform& rt = RectTransform::Create(name, parent ? parent : &canvas->transform());
    // Both anchors sit on the parent's bottom left corner and the pivot stays at its default
    // centre, so the position given is the widget's middle. With a parent passed in, x and y count
    // from that parent's corner and not from the canvas.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = {x, y};
    rt.sizeDelta = {w, h};
    return rt;
  }
  Button& MakeButton(const char* name, float x, float y, float w, float h, int* clicks, Transform* parent = nullptr) {
    RectTransform& rt = Place(name, x, y, w, h, parent);
    // The image is what a press can hit, while the button on the same object takes the click.
    rt.gameObject().AddComponent<Image>();
    Button& b = rt.gameObject().AddComponent<Button>();
    // Keeps the caller's pointer, so the counter has to outlive any click on the button.
    b.onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  void Send(PointerEvent::Type type, float x, float y) {
    Input::Push({type, {x, y}});
    // One frame for each event: a press and its release are never handled in the same step.
    world.Step(1.0 / 60);
  }
  void Press(float x, float y) { Send(PointerEvent::Type::Down, x, y); }
  void Release(float x, float y) { Send(PointerEvent::Type::Up, x, y); }
  void Drag(float x, float y) { Send(PointerEvent::Type::Move, x, y); }
  void Tap(float x, float y) {
    Press(x, y);
    Release(x, y);
  }
};

}  // namespace

// --- Layout -------------------------------------------------------------------------------

TEST_F(UiFixture, ScreenRectsFollowTheCanvasScaleInPortraitAndLandscape) {
  struct Case {
    int screenW, screenH;
    float match;
    float heightForFullScale;  // 0: no cap
    Rect corner;               // 100x50 widget 10 units in from the top right corner
    Rect bar;                  // bottom bar across the full width, 100 units high
  };
  // The scales behind the expected numbers, against a reference of 720x1280. Matching only the
  // width of a 1280x720 screen gives 1280/720, matching only the height gives 720/1280 = 0.5625,
  // and a match of 0.5 is their geometric mean, 1. At 2560x640 that mean would be 1.33, and the
  // cap of 720 holds it to 640/720.
  const float wide = 1280.0f / 720.0f, capped = 640.0f / 720.0f;
  const Case cases[] = {
      {720, 1280, 0.5f, 0, {610, 1220, 100, 50}, {0, 0, 720, 100}},
      {1080, 1920, 0.5f, 0, {915, 1830, 150, 75}, {0, 0, 1080, 150}},
      {1280, 720, 0.5f, 0, {1170, 660, 100, 50}, {0, 0, 1280, 100}},
      {1280, 720, 0.0f, 0, {1280 - 110 * wide, 720 - 60 * wide, 100 * wide, 50 * wide}, {0, 0, 1280, 100 * wide}},
      {1280, 720, 1.0f, 0, {1280 - 110 * 0.5625f, 720 - 60 * 0.5625f, 56.25f, 28.125f}, {0, 0, 1280, 56.25f}},
      // a cap that a 16:9 screen does not reach, and a 4:1 screen that it scales down
      {1280, 720, 0.5f, 720, {1170, 660, 100, 50}, {0, 0, 1280, 100}},
      {2560,
       640,
       0.5f,
       720,
       {2560 - 110 * capped, 640 - 60 * capped, 100 * capped, 50 * capped},
       {0, 0, 2560, 100 * capped}},
  };
  RectTransform& corner = RectTransform::Create("corner", &canvas->transform());
  // Anchor and pivot share the parent's top right corner, so the offset of -10 runs inward. The
  // left edge is then the screen width less 110 scaled units: at 1080 wide and scale 1.5, 1080 -
  // 165 = 915.
  corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1};
  corner.anchoredPosition = {-10, -10};
  corner.sizeDelta = {100, 50};
  RectTransform& bar = RectTransform::Create("bar", &canvas->transform());
  bar.anchorMin = {0, 0};
  bar.anchorMax = {1, 0};
  bar.pivot = {0.5f, 0};
  // With the anchors spread over the full width, the x size is what is added to the parent's
  // width, so 0 means exactly as wide. The y anchors coincide, so 100 is the height itself.
  bar.sizeDelta = {0, 100};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + " match " + std::to_string(c.match));
    Screen::SetSize(c.screenW, c.screenH);
    canvas->matchWidthOrHeight = c.match;
    canvas->heightForFullScale = c.heightForFullScale;
    // No step comes between the new settings and this read, so rectangles must follow the screen
    // and the canvas at once.
    ExpectRect(corner.screenRect(), c.corner.x, c.corner.y, c.corner.width, c.corner.height);
    ExpectRect(bar.screenRect(), c.bar.x, c.bar.y, c.bar.width, c.bar.height);
  }
}

TEST_F(UiFixture, TheTransformScaleShrinksAWidgetAndItsChildrenAboutItsPivot) {
  RectTransform& panel = RectTransform::Create("panel", &canvas->transform());
  panel.sizeDelta = {200, 200};  // centred on the canvas
  RectTransform& fill = RectTransform::Create("fill", &panel.transform());
  fill.Stretch();
  RectTransform& badge = RectTransform::Create("badge", &panel.transform());
  badge.anchorMin = badge.anchorMax = badge.pivot = {1, 1};
  badge.sizeDelta = {20, 20};

  ExpectRect(panel.screenRect(), 260, 540, 200, 200);
  ExpectRect(badge.screenRect(), 440, 720, 20, 20);
  // The panel shrinks about its centre at (360, 640), so 260 to 460 becomes 310 to 410. The badge
  // keeps its place in the top right corner and halves as well, ending at 410 by 690.
  panel.transform().SetLocalScale(Vector3{0.5f});
  ExpectRect(panel.screenRect(), 310, 590, 100, 100);
  ExpectRect(fill.screenRect(), 310, 590, 100, 100);
  ExpectRect(badge.screenRect(), 400, 680, 10, 10);
  panel.transform().SetLocalScale(Vector3{0});
  EXPECT_FALSE(panel.screenRect().Contains({360, 640})) << "a widget scaled to 0 covers nothing";
}

TEST_F(UiFixture, AGraphicWithoutARectTransformGetsOne) {
  GameObject& go = GameObject::Create("label", &canvas->transform());
  Text& text = go.AddComponent<Text>();
  // Fatal because a graphic without a rectangle could not be laid out. The object was created with
  // a plain transform, so adding the text is what supplies it.
  ASSERT_NE(text.rectTransform(), nullptr);
  EXPECT_FALSE(text.raycastTarget) << "labels let presses through by default";
}

// --- Routing ------------------------------------------------------------------------------

TEST_F(UiFixture, APressGoesToTheTopmostWidget) {
  int below = 0, above = 0;
  MakeButton("Below", 360, 640, 200, 200, &below);
  MakeButton("Above", 360, 640, 100, 100, &above);  // later sibling: on top
  Tap(360, 640);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  // The upper button covers x 310 to 410 and the lower one 260 to 460, so 300 belongs to the lower
  // one alone.
  Tap(300, 640);  // only the lower one is there
  EXPECT_EQ(below, 1);
  EXPECT_EQ(above, 1);
}

TEST_F(UiFixture, ACanvasWithAHigherSortingOrderIsOnTopWhateverItsCreationOrder) {
  int front = 0, back = 0;
  MakeButton("Front", 360, 640, 100, 100, &front);
  // The second canvas keeps its default order, which is below 5. Being created later would put it
  // on top if the order were not compared first.
  canvas->sortingOrder = 5;
  Canvas& later = GameObject::Create("Later").AddComponent<Canvas>();
  MakeButton("Back", 360, 640, 100, 100, &back, &later.transform());
  Tap(360, 640);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);
  later.sortingOrder = 6;
  Tap(360, 640);
  EXPECT_EQ(back, 1);
}

TEST_F(UiFixture, ADisabledButtonNeitherClicksNorLetsThePressThrough) {
  int below = 0, disabled = 0;
  MakeButton("Below", 360, 640, 200, 200, &below);
  Button& top = MakeButton("Top", 360, 640, 100, 100, &disabled);
  // A button that cannot be used still takes the press, so a tap on a greyed-out control does not
  // set off what lies under it. Its tint shows the state at once.
  top.interactable = false;
  Tap(360, 640);
  EXPECT_EQ(disabled, 0);
  EXPECT_EQ(below, 0);
  EXPECT_EQ(top.tint(), top.disabledColor);
  top.interactable = true;
  Tap(360, 640);
  EXPECT_EQ(disabled, 1);
}

TEST_F(UiFixture, InactiveAndDisabledWidgetsAreNotHit) {
  int below = 0, hidden = 0;
  MakeButton("Below", 360, 640, 200, 200, &below);
  Button& top = MakeButton("Top", 360, 640, 100, 100, &hidden);
  top.gameObject().SetActive(false);
  Tap(360, 640);
  EXPECT_EQ(below, 1);
  top.gameObject().SetActive(true);
  top.SetEnabled(false);
  // Disabling the button alone is not enough, because its image would still be a target and would
  // block the press. Both have to be off for it to reach the button below.
  top.GetComponent<Image>()->raycastTarget = false;
  Tap(360, 640);
  EXPECT_EQ(below, 2);
  EXPECT_EQ(hidden, 0);
}

TEST_F(UiFixture, OnlyAPressAndReleaseOnTheSameButtonClicks) {
  int a = 0, b = 0;
  Button& first = MakeButton("A", 200, 640, 100, 100, &a);
  MakeButton("B", 500, 640, 100, 100, &b);
  Press(200, 640);
  EXPECT_TRUE(first.held());
  EXPECT_TRUE(first.pressed());
  Drag(500, 640);
  // Held and pressed differ here: the button keeps the pointer until the release, but looks
  // pressed only while the pointer is over it.
  EXPECT_FALSE(first.pressed()) << "drawn released while the pointer is off it";
  Release(500, 640);
  // The reverse pairing, down on B and up on A. Neither may click, as the release must land on the
  // button that took the press.
  Press(500, 640);
  Release(200, 640);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  Press(200, 640);
  Drag(500, 640);
  Drag(210, 650);
  Release(210, 650);
  EXPECT_EQ(a, 1) << "coming back over the button before the release still clicks";
  EXPECT_FALSE(first.held());
}

TEST_F(UiFixture, APressOnAButtonsPictureOrLabelPressesTheButton) {
  int clicks = 0;
  Button& button = MakeButton("Play", 360, 640, 200, 100, &clicks);
  // Placed from the button's bottom left at (260, 590), which puts the icon's centre at (360,
  // 640). It covers 335 to 385 across and so is the topmost graphic under the taps; the press has
  // to climb to the button above it in the hierarchy.
  RectTransform& icon = Place("Icon", 100, 50, 50, 50, &button.transform());
  icon.gameObject().AddComponent<Image>();
  Tap(button.rectTransform()->screenRect().x + 100, 640);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(icon.screenRect().Contains({360, 640}));
  Tap(360, 640);
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, TheTouchAreaTakesWhatNoWidgetTakesAndHearsItsReleaseAnywhere) {
  // Created first, so each later widget lies over it and gets the press before it does.
  RectTransform& area = RectTransform::Create("TouchArea", &canvas->transform());
  PointerArea& touch = area.gameObject().AddComponent<PointerArea>();
  std::vector<std::string> events;
  touch.onPress.AddListener([&] { events.push_back("press"); });
  touch.onRelease.AddListener([&] { events.push_back("release"); });
  int pauses = 0;
  MakeButton("Pause", 650, 1200, 80, 80, &pauses);
  RectTransform& dialog = Place("Dialog", 360, 640, 400, 400);
  Image& backdrop = dialog.gameObject().AddComponent<Image>();

  Press(100, 100);
  Release(650, 1200);  // released over the button: the area still hears it, the button does not click
  EXPECT_EQ(pauses, 0);
  Tap(650, 1200);
  EXPECT_EQ(pauses, 1);
  // The backdrop has no button, yet its image is a target, so the press stops there and no event
  // is added to the first pair.
  Tap(360, 640);  // the dialog's backdrop blocks the area
  const std::vector<std::string> expected{"press", "release"};
  EXPECT_EQ(events, expected);
  // Turning the target off is enough to open the way: the next tap adds a press and a release,
  // which makes four.
  backdrop.raycastTarget = false;
  Tap(360, 640);
  EXPECT_EQ(events.size(), 4u);
}

// An ad that appears under the finger: the hold that began on the game ends there, a tap in its
// first half second is swallowed (it reaches neither the ad nor the game), and only a later press
// and release on it clicks. A key-held press never clicks a button, only the touch area.
TEST_F(UiFixture, AGuardedButtonTakesOnlyPressesThatBeganAfterItsGuardAndNoKeyPress) {
  PointerArea& touch =
      RectTransform::Create("TouchArea", &canvas->transform()).gameObject().AddComponent<PointerArea>();
  int presses = 0, releases = 0, clicks = 0;
  touch.onPress.AddListener([&] { ++presses; });
  touch.onRelease.AddListener([&] { ++releases; });
  // Begun before the ad exists, so this press belongs to the touch area until it is released,
  // whatever appears over it.
  Press(360, 640);  // holding the washer
  Button& ad = MakeButton("Ad", 360, 640, 600, 900, &clicks);
  ad.pressGuardSeconds = 0.5;
  world.Step(1.0 / 60);
  Release(360, 640);
  EXPECT_EQ(releases, 1) << "the hold ends where it began";
  Tap(360, 640);  // a quick tap right after the ad appeared
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(presses, 1) << "swallowed: it does not reach the game either";
  // Thirty frames of 1/60 are half a second, and a few frames have passed already, so the guard
  // has run out.
  for (int i = 0; i < 30; ++i) world.Step(1.0 / 60);
  // The third value marks the press as held by a key. The guard is over by now, so only this mark
  // can be the reason that nothing clicks.
  Input::Push({PointerEvent::Type::Down, {360, 640}, true});
  world.Step(1.0 / 60);
  Release(360, 640);
  EXPECT_EQ(clicks, 0) << "the space bar never clicks";
  EXPECT_EQ(presses, 1);
  Tap(360, 640);
  EXPECT_EQ(clicks, 1);
  // With the ad gone the same key press reaches the touch area, which shows that it was blocked
  // before and not simply ignored.
  ad.gameObject().SetActive(false);
  Input::Push({PointerEvent::Type::Down, {360, 640}, true});
  world.Step(1.0 / 60);
  Release(360, 640);
  EXPECT_EQ(presses, 2) << "with nothing over it, the key holds the touch area";
}

TEST_F(UiFixture, APopUpScaledToZeroDoesNotBlockTheTouchArea) {
  PointerArea& touch =
      RectTransform::Create("TouchArea", &canvas->transform()).gameObject().AddComponent<PointerArea>();
  int presses = 0;
  touch.onPress.AddListener([&] { ++presses; });
  RectTransform& popUp = Place("Emoji", 360, 640, 300, 300);
  popUp.gameObject().AddComponent<Image>();
  popUp.transform().SetLocalScale(Vector3{0});
  Tap(360, 640);
  EXPECT_EQ(presses, 1);
  Tweens::Scale(popUp.transform(), 1.0f, 0.1f);
  // The tween lasts 0.1 seconds, about six frames, so ten are enough for it to finish.
  for (int i = 0; i < 10; ++i) world.Step(1.0 / 60);
  Tap(360, 640);
  EXPECT_EQ(presses, 1) << "grown back, it takes the press";
}

TEST_F(UiFixture, AListenerTiedToADestroyedObjectIsDropped) {
  int clicks = 0;
  Button& button = MakeButton("Retry", 360, 640, 100, 100, &clicks);
  GameObject& owner = GameObject::Create("owner");
  int ownerCalls = 0;
  // Passing an owner ties the listener to that object's life, so its captures are not used after
  // the object is gone.
  button.onClick.AddListener(owner, [&] { ++ownerCalls; });
  world.Destroy(owner);
  world.Step(1.0 / 60);
  Tap(360, 640);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ownerCalls, 0);
  // The dead listener is removed from the list and not merely skipped, which leaves only the one
  // from MakeButton.
  EXPECT_EQ(button.onClick.listenerCount(), 1);
  button.onClick.RemoveAllListeners();
  Tap(360, 640);
  EXPECT_EQ(clicks, 1);
}

TEST(UiEvent, ListenersMayRemoveAllOrAddOthersWhileBeingCalled) {
  UiEvent<int> event;
  std::vector<std::string> calls;
  event.AddListener([&](int n) {
    calls.push_back("first " + std::to_string(n));
    // Clears the list while Invoke is walking it. The second listener must not run although its
    // turn was still to come, and the one added next waits for the following Invoke.
    event.RemoveAllListeners();
    event.AddListener([&](int m) { calls.push_back("added " + std::to_string(m)); });
  });
  event.AddListener([&](int n) { calls.push_back("second " + std::to_string(n)); });
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1"})) << "removed listeners do not run";
  EXPECT_EQ(event.listenerCount(), 1);
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "added 2"}));
}

// --- Slider and toggle --------------------------------------------------------------------

TEST_F(UiFixture, ASliderJumpsToThePressAndFollowsTheDrag) {
  RectTransform& rt = Place("Music", 360, 640, 400, 40);  // x 160..560
  Slider& slider = rt.gameObject().AddComponent<Slider>();
  slider.minValue = -80;
  slider.maxValue = 0;
  // Sets the starting value silently, so the list of heard values begins with the press.
  slider.SetValueWithoutNotify(-80);
  std::vector<float> heard;
  slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

  Press(260, 640);  // a quarter along
  // The press lies 100 units into a bar of 400, so the value is -80 + 0.25 * 80 = -60. At 460 it
  // is three quarters along, which gives -20.
  EXPECT_FLOAT_EQ(slider.value(), -60);
  Drag(460, 700);  // three quarters, off the bar vertically: still follows
  EXPECT_FLOAT_EQ(slider.value(), -20);
  Drag(900, 640);
  EXPECT_FLOAT_EQ(slider.value(), 0) << "held to the range";
  // Still past the right end, so the value stays 0 and no second notice is sent.
  Drag(950, 640);
  Release(950, 640);
  EXPECT_EQ(heard, (std::vector<float>{-60, -20, 0})) << "only changes are told";
  Drag(160, 640);
  EXPECT_FLOAT_EQ(slider.value(), 0) << "a drag after the release does nothing";

  slider.SetValue(5);
  EXPECT_FLOAT_EQ(slider.value(), 0);
  slider.wholeNumbers = true;
  // Rounded to the nearest whole number, -12. Its place in the range is then (-12 + 80) / 80, or
  // 68/80.
  slider.SetValue(-12.4f);
  EXPECT_FLOAT_EQ(slider.value(), -12);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 68.0f / 80.0f);
  slider.interactable = false;
  // The left end would mean -80, so an unchanged -12 shows that the press was refused.
  Press(160, 640);
  Release(160, 640);
  EXPECT_FLOAT_EQ(slider.value(), -12);
}

TEST_F(UiFixture, AToggleFlipsOnAClickAndTellsItsListeners) {
  RectTransform& rt = Place("Sound", 360, 640, 80, 80);
  rt.gameObject().AddComponent<Image>();
  Toggle& toggle = rt.gameObject().AddComponent<Toggle>();
  std::vector<bool> heard;
  toggle.onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  // A toggle starts switched on, so the first tap reports false.
  EXPECT_TRUE(toggle.isOn());
  Tap(360, 640);
  EXPECT_FALSE(toggle.isOn());
  Press(360, 640);
  Release(10, 10);
  EXPECT_FALSE(toggle.isOn()) << "released elsewhere: no flip";
  Tap(360, 640);
  toggle.SetIsOn(true);  // no change: nothing told
  // This does change the state, but silently, so the list still ends with the true from the second
  // tap.
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

// --- Scripted clicks ----------------------------------------------------------------------

TEST_F(UiFixture, AScriptedClickFindsTheActiveButtonOfThatName) {
  int hidden = 0, shown = 0, toggled = 0;
  RectTransform& menu = Place("Menu", 360, 640, 720, 1280);
  Button& inMenu = MakeButton("PlayButton", 360, 640, 100, 100, &hidden, &menu.transform());
  MakeButton("PlayButton", 360, 200, 100, 100, &shown);
  // The hidden button was created first under the same name, so a search that stopped at the first
  // match would find the wrong one.
  menu.gameObject().SetActive(false);
  EXPECT_TRUE(world.ui().Click("PlayButton"));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 0);

  menu.gameObject().SetActive(true);
  // Both buttons are active now. The search must prefer the one that can be used and not give up
  // at the locked one.
  inMenu.interactable = false;
  EXPECT_TRUE(world.ui().Click("PlayButton")) << "the interactable one of the two";
  EXPECT_EQ(shown, 2);

  Toggle& vibrate = Place("VibrateToggle", 100, 100, 50, 50).gameObject().AddComponent<Toggle>();
  vibrate.onValueChanged.AddListener([&](bool) { ++toggled; });
  EXPECT_TRUE(world.ui().Click("VibrateToggle"));
  EXPECT_EQ(toggled, 1);

  EXPECT_FALSE(world.ui().Click("NoSuchButton"));
  EXPECT_TRUE(logs.Contains("Click NoSuchButton: no active button or toggle of that name"));
  // The lookup goes by the object's current name, so after the rename this button is the only
  // match. It is active but locked, which earns a different message from the one for a name nobody
  // has.
  inMenu.gameObject().name = "Locked";
  EXPECT_FALSE(world.ui().Click("Locked"));
  EXPECT_TRUE(logs.Contains("Click Locked: the widget is not interactable"));
}

TEST_F(UiFixture, TheDrawListFollowsCanvasOrderThenTheHierarchy) {
  RectTransform& a = Place("a", 100, 100, 10, 10);
  Image& imageA = a.gameObject().AddComponent<Image>();
  Image& child = Place("a.child", 100, 100, 10, 10, &a.transform()).gameObject().AddComponent<Image>();
  Image& b = Place("b", 100, 100, 10, 10).gameObject().AddComponent<Image>();
  Canvas& overlay = GameObject::Create("Overlay").AddComponent<Canvas>();
  // Below the first canvas's default order, so its image is drawn first although it was created
  // last.
  overlay.sortingOrder = -1;
  Image& under = RectTransform::Create("under", &overlay.transform()).gameObject().AddComponent<Image>();
  using List = std::vector<Component*>;
  // Lowest canvas first, then a parent before its child, and the child before the parent's next
  // sibling. Later entries cover earlier ones.
  EXPECT_EQ(world.ui().DrawList(world), (List{&under, &imageA, &child, &b}));
  // The list is kept between frames: each change below must show in the next read.
  child.gameObject().SetActive(false);
  EXPECT_EQ(world.ui().DrawList(world), (List{&under, &imageA, &b}));
  child.gameObject().SetActive(true);
  overlay.sortingOrder = 1;  // a plain field, no structural change
  // The cached list has to compare the order values on each read, since assigning a plain field
  // notifies nobody.
  EXPECT_EQ(world.ui().DrawList(world), (List{&imageA, &child, &b, &under}));
  imageA.SetEnabled(false);
  EXPECT_EQ(world.ui().DrawList(world), (List{&child, &b, &under}));
  imageA.SetEnabled(true);
  // The new child joins at the end of the overlay, after under. The next change swaps the two by
  // moving under last.
  b.transform().SetParent(&overlay.transform());
  EXPECT_EQ(world.ui().DrawList(world), (List{&imageA, &child, &under, &b}));
  under.transform().SetAsLastSibling();
  EXPECT_EQ(world.ui().DrawList(world), (List{&imageA, &child, &b, &under}));
  // A second graphic on the same object is drawn right after the first and before any sibling.
  Image& added = child.gameObject().AddComponent<Image>();
  EXPECT_EQ(world.ui().DrawList(world), (List{&imageA, &child, &added, &b, &under}));
  world.Destroy(added);
  EXPECT_EQ(world.ui().DrawList(world), (List{&imageA, &child, &b, &under})) << "marked: no longer drawn";
  world.Step(0.016);
  EXPECT_EQ(world.ui().DrawList(world), (List{&imageA, &child, &b, &under}));
  // Takes its whole subtree with it: b was moved under this canvas earlier and vanishes together
  // with under, without waiting for a step.
  world.Destroy(overlay.gameObject());
  EXPECT_EQ(world.ui().DrawList(world), (List{&imageA, &child}));
}
