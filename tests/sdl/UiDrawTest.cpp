// The UI canvas as the window draws it, checked from the pixels of a real GL frame.
#include <gtest/gtest.h>

#include "GlFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/FrameView.h"
#include "platform/sdl/UiRenderer.h"

using namespace engine;

namespace {

// Draws a canvas of widgets into a real window and reads the pixels back. A test calls Open first,
// since canvas is null and world and view are empty until then, adds widgets with Widget, and
// calls Frame after each change it wants to see.
struct UiFixture : GlFixture {
  std::unique_ptr<World> world;
  std::unique_ptr<sdl::FrameView> view;
  sdl::FrameStats stats{4};
  Canvas* canvas = nullptr;

  void Open(int w, int h) {
    OpenWindow(w, h);
    Screen::SetSize(w, h);
    // The world comes before the canvas object: GameObject::Create is passed no world, yet what it
    // makes has to turn up in this one's frames.
    world = std::make_unique<World>();
    view = std::make_unique<sdl::FrameView>();
    view->defaultBackground = {0, 0, 0, 1};
    canvas = &GameObject::Create("Canvas").AddComponent<Canvas>();
    // The tests open a 360 by 640 window, half of this in both directions, so one reference unit
    // is half a pixel.
    canvas->referenceResolution = {720, 1280};
  }
  void TearDown() override {
    view.reset();
    world.reset();
    // The screen size is static state that outlives the fixture, so it is put back for the tests
    // that run after this one.
    Screen::SetSize(720, 1280);
  }
  // A widget placed by its centre and size in reference units, anchored at the canvas centre.
  template <class T> T& Widget(const char* name, Vector2 centre, Vector2 size, Transform* parent = nullptr) {
    // Without a parent the widget goes straight on the canvas. The dialogue test passes its card
    // instead, so that switching the card off hides the labels with it.
    RectTransform& rt = RectTransform::Create(name, parent ? parent : &canvas->transform());
    rt.anchoredPosition = centre;
    rt.sizeDelta = size;
    return rt.gameObject().AddComponent<T>();
  }
  sdl::Image Frame() {
    // Only draws: the world is not stepped here, so two frames differ by what the test changed
    // between them.
    view->Draw(*world, width, height, {0, 0}, stats);
    return Read();
  }
  // Pixel at a point given in reference units from the canvas centre.
  const std::uint8_t* AtRef(const sdl::Image& img, Vector2 ref) {
    const float sf = canvas->scaleFactor();
    // Y grows upwards, as in the canvas. At half scale {-280, -400} is pixel (180 - 140, 320 -
    // 200) = (40, 120).
    return At(img, static_cast<int>(width * 0.5f + ref.x * sf), static_cast<int>(height * 0.5f + ref.y * sf));
  }
};

}  // namespace

// Matching goes by whole words, whatever their case, split at capitals and underscores: sad_face
// is a sad face, and RoundedRect does not count as Round.
TEST(SpriteLook, PicksTheShapeFromTheWordsInTheName) {
  struct Case {
    const char* name;
    sdl::SpriteLook look;
  } cases[] = {
      {"HappyEmoji2", sdl::SpriteLook::HappyFace},
      {"SparkleFace", sdl::SpriteLook::HappyFace},
      {"GrumpyFace", sdl::SpriteLook::SadFace},
      {"sad_face", sdl::SpriteLook::SadFace},
      {"StarIcon", sdl::SpriteLook::Star},
      {"ProgressBarFill", sdl::SpriteLook::RoundedBox},
      {"Knob", sdl::SpriteLook::Disc},
      {"", sdl::SpriteLook::Box},
      {"Fader", sdl::SpriteLook::Box},
      {"RoundedRect", sdl::SpriteLook::RoundedBox},
      {"RoundIcon", sdl::SpriteLook::Disc},
      {"SoundOff", sdl::SpriteLook::RoundedBox},
      {"music_on", sdl::SpriteLook::RoundedBox},
      {"ShareIcon", sdl::SpriteLook::Box},
      {"Icon Dots", sdl::SpriteLook::Icon},  // an icon name before the words it holds
  };
  for (const Case& c : cases) EXPECT_EQ(sdl::LookOf(Sprite{c.name, "", {0, 0}}), c.look) << c.name;
  EXPECT_TRUE(sdl::LooksSwitchedOff(Sprite{"VibrateOff", "", {0, 0}}));
  EXPECT_FALSE(sdl::LooksSwitchedOff(Sprite{"VibrateOn", "", {0, 0}}));
  // The "off" inside Takeoff is not a word of its own, unlike the one in VibrateOff.
  EXPECT_FALSE(sdl::LooksSwitchedOff(Sprite{"Takeoff", "", {0, 0}}));
}

TEST_F(UiFixture, AFilledImageShowsItsFillAmountAndTextItsWords) {
  Open(360, 640);
  auto& bar = Widget<Image>("Progress", {0, -400}, {600, 40});
  bar.color = {1, 0, 0, 1};
  bar.type = Image::Type::Filled;
  // The gauge spans -300 to 300, so a quarter fill ends at -150: the sample at -280 lies inside
  // it, those at -50 and 250 beyond.
  bar.fillAmount = 0.25f;
  auto& label = Widget<Text>("Level", {0, 500}, {400, 80});
  label.text = "level 3";
  label.fontSize = 60;
  label.color = {1, 1, 1, 1};

  const sdl::Image img = Frame();
  EXPECT_TRUE(IsColor(AtRef(img, {-280, -400}), 255, 0, 0)) << "the filled quarter, from the left";
  // Past the fill amount only a faint track of the gauge's colour shows.
  for (const Vector2 past : {Vector2{-50, -400}, Vector2{250, -400}}) {
    const std::uint8_t* p = AtRef(img, past);
    EXPECT_GT(p[0], 10) << "the track";
    EXPECT_LT(p[0], 80) << "far fainter than the fill";
  }
  EXPECT_TRUE(IsColor(AtRef(img, {250, -360}), 0, 0, 0)) << "nothing outside the gauge";
  int ink = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (At(img, x, y)[1] > 200) {
        ++ink;
        // All white ink is the label, in the upper part of the screen.
        EXPECT_GT(y, height * 0.8) << x << "," << y;
      }
  EXPECT_GT(ink, 50) << "the level text is drawn";

  bar.fillAmount = 1.5f;  // kept as set, shown as full
  const sdl::Image full = Frame();
  // 280 is close to the gauge's right end at 300, so red here means the whole length is filled.
  EXPECT_TRUE(IsColor(AtRef(full, {280, -400}), 255, 0, 0));
}

TEST_F(UiFixture, ButtonsShowTheirPressedAndDisabledStates) {
  Open(360, 640);
  // The button reaches 200 by 100 units from its centre, so the point {195, 95} used below is just
  // inside its corner and turns black as soon as the button shrinks a little.
  auto& image = Widget<Image>("PlayButton", {0, 0}, {400, 200});
  image.color = {1, 1, 1, 1};
  auto& button = image.gameObject().AddComponent<Button>();
  const sdl::Image normal = Frame();
  EXPECT_TRUE(IsColor(AtRef(normal, {0, 0}), 255, 255, 255));

  // Held down over it: darker by the pressed tint, and dipped in from its edge.
  world->ui().HandlePointer(*world, {PointerEvent::Type::Down, {width * 0.5f, height * 0.5f}});
  ASSERT_TRUE(button.pressed());
  const sdl::Image held = Frame();
  EXPECT_TRUE(IsColor(AtRef(held, {0, 0}), 199, 199, 199));
  EXPECT_TRUE(IsColor(AtRef(normal, {195, 95}), 255, 255, 255));
  EXPECT_TRUE(IsColor(AtRef(held, {195, 95}), 0, 0, 0)) << "the corner dips in while pressed";
  // Released before it is disabled, so the next frame shows the disabled look alone.
  world->ui().HandlePointer(*world, {PointerEvent::Type::Up, {width * 0.5f, height * 0.5f}});

  button.interactable = false;
  const sdl::Image disabled = Frame();
  EXPECT_TRUE(IsColor(AtRef(disabled, {0, 0}), 100, 100, 100)) << "grey at half alpha over black";
}

TEST_F(UiFixture, TogglesAndSlidersShowTheirValues) {
  Open(360, 640);
  auto& toggle = Widget<Toggle>("Sound", {0, 300}, {400, 100});
  auto& slider = Widget<Slider>("Volume", {0, -300}, {600, 60});
  slider.SetValue(0.75f);

  // True when green shows only right of the middle, in a 40-pixel band across the toggle (rows 460
  // to 499 of 640). Green on the left as well would fail it.
  auto greenRight = [&](const sdl::Image& img) {
    int right = 0, left = 0;
    for (int x = 0; x < width; ++x)
      for (int y = height * 3 / 4 - 20; y < height * 3 / 4 + 20; ++y) {
        const std::uint8_t* p = At(img, x, y);
        if (p[1] > 150 && p[0] < 120) (x > width / 2 ? right : left)++;
      }
    return right > 0 && left == 0;
  };
  auto sliderKnobX = [&](const sdl::Image& img) {
    // The knob is the widest white run across the slider's row.
    const int y = static_cast<int>(height * 0.5f - 300 * canvas->scaleFactor());
    int best = -1, bestLen = 0;
    for (int x = 0, run = 0; x < width; ++x) {
      run = IsColor(At(img, x, y), 255, 255, 255, 30) ? run + 1 : 0;
      // While a run grows, x is its last pixel, so x - run / 2 is its middle: a run from 101 to
      // 120 gives 120 - 10 = 110. With no white at all best stays -1, which the assertions below
      // catch.
      if (run > bestLen) bestLen = run, best = x - run / 2;
    }
    return best;
  };
  // The toggle has not been set yet, so this also relies on a new one starting out on.
  const sdl::Image on = Frame();
  EXPECT_TRUE(greenRight(on)) << "an on toggle shows green";
  const int at75 = sliderKnobX(on);
  toggle.SetIsOn(false);
  slider.SetValue(0.25f);
  const sdl::Image off = Frame();
  EXPECT_FALSE(greenRight(off));
  const int at25 = sliderKnobX(off);
  ASSERT_GT(at75, 0);
  ASSERT_GT(at25, 0);
  const float span = 600 * canvas->scaleFactor();
  // From 0.75 to 0.25 is half the 300-pixel span, 150 pixels, give or take 18.
  EXPECT_NEAR(at75 - at25, span * 0.5f, span * 0.06f) << "the knob moves with the value";
}

TEST_F(UiFixture, EscapeClicksTheTopmostBackButtonOnly) {
  Open(360, 640);
  int play = 0, back = 0, closeDisabled = 0;
  Widget<Button>("PlayButton", {0, 0}, {100, 100}).onClick.AddListener([&] { ++play; });
  Widget<Button>("BackButton", {0, 200}, {100, 100}).onClick.AddListener([&] { ++back; });
  // Made last and disabled, so Back has to go past it to reach the enabled BackButton.
  auto& close = Widget<Button>("CloseButton", {0, 400}, {100, 100});
  close.onClick.AddListener([&] { ++closeDisabled; });
  close.interactable = false;
  world->ui().Back(*world);
  EXPECT_EQ(back, 1);
  EXPECT_EQ(play, 0);
  EXPECT_EQ(closeDisabled, 0) << "a disabled button is passed over";
}

TEST_F(UiFixture, TextSitsWhereItsAlignmentSaysInsideItsBox) {
  Open(360, 640);
  // A wide, tall box across the middle of the screen; the label is far smaller than it.
  auto& label = Widget<Text>("Label", {0, 0}, {600, 600});
  label.text = "Hi";
  label.fontSize = 50;
  label.color = {1, 1, 1, 1};
  struct Case {
    TextAnchor anchor;
    float wantX, wantY;  // where the ink's centre should be, as a share of the box (0 left/bottom)
  } cases[] = {
      {TextAnchor::UpperLeft, 0.05f, 0.95f},  {TextAnchor::MiddleCenter, 0.5f, 0.5f},
      {TextAnchor::LowerRight, 0.95f, 0.05f}, {TextAnchor::UpperRight, 0.95f, 0.95f},
      {TextAnchor::MiddleLeft, 0.05f, 0.5f},
  };
  // Taken once, because alignment moves the ink within the box and not the box itself: 300 pixels
  // square, from (30, 170).
  const Rect box = label.GetComponent<RectTransform>()->screenRect();
  for (const Case& c : cases) {
    label.alignment = c.anchor;
    const sdl::Image img = Frame();
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(img, x, y)[0] > 200) sx += x, sy += y, ++n;
    // Also keeps the division below from running on zero ink.
    ASSERT_GT(n, 20) << static_cast<int>(c.anchor);
    // The mean ink position as a share of the box: a mean x of 180 gives (180 - 30) / 300 = 0.5.
    const float fx = (sx / n - box.x) / box.width, fy = (sy / n - box.y) / box.height;
    EXPECT_NEAR(fx, c.wantX, 0.1f) << "anchor " << static_cast<int>(c.anchor);
    EXPECT_NEAR(fy, c.wantY, 0.1f) << "anchor " << static_cast<int>(c.anchor);
  }
}

TEST_F(UiFixture, TheLabelsOfAHiddenDialogueAreMadeBeforeItOpens) {
  Open(360, 640);
  auto& card = Widget<Image>("Card", {0, 0}, {600, 500});
  card.color = {0.1f, 0.2f, 0.5f, 1};
  const char* words[] = {"Level complete!", "Next level", "I accept <color=#ff0000ff>the</color> terms"};
  Text* labels[3];
  for (int i = 0; i < 3; ++i) {
    labels[i] = &Widget<Text>("Label", {0, 150.0f - i * 150}, {560, 100}, &card.transform());
    labels[i]->text = words[i];
    labels[i]->fontSize = 40;
    labels[i]->color = {1, 1, 1, 1};
  }
  card.gameObject().SetActive(false);
  // Three labels need three frames; the fourth shows that the count then stops at three.
  for (int i = 0; i < 4; ++i) Frame();  // one a frame
  const std::size_t made = view->text().made();
  EXPECT_EQ(made, 3u);
  card.gameObject().SetActive(true);
  const sdl::Image img = Frame();
  EXPECT_EQ(view->text().made(), made) << "the frame the card opens in makes no text";
  int ink = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) ink += At(img, x, y)[1] > 200;
  EXPECT_GT(ink, 300) << "its labels are drawn";

  card.gameObject().SetActive(false);
  // No frame is drawn between this change and the opening, so the new text cannot be made ahead.
  // The count rises by one because the other two labels are reused.
  labels[0]->text = "Level failed";  // a text set as the card opens is made then
  card.gameObject().SetActive(true);
  Frame();
  EXPECT_EQ(view->text().made(), made + 1);
}
