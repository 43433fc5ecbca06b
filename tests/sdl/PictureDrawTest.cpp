// Pictures in memory (decoded creatives, video frames) drawn by the window: their own pixels
// reach the screen, at their proportions when asked, and a new video frame replaces the old one.
#include <gtest/gtest.h>

#include <filesystem>

#include "GlFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/UI.h"
#include "platform/engine/VideoPlayer.h"
#include "platform/engine/World.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/FrameView.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Draws memory pictures through RawImage widgets on a canvas and judges the result from pixels
// read back out of the GL window. The fixture builds a World, a FrameView and a Canvas for each
// test. Raw adds a picture widget to that canvas, and Frame steps the world, draws it and returns
// the pixels. As Frame moves game time on by a sixtieth of a second, the number and order of its
// calls are part of what the video and layer tests check. Rows passed to At count from the bottom
// of the window.
struct PictureFixture : GlFixture {
  std::unique_ptr<World> world;
  std::unique_ptr<sdl::FrameView> view;
  sdl::FrameStats stats{4};
  Canvas* canvas = nullptr;

  // The window comes first because the view draws with its GL context, and the world comes before
  // the canvas because GameObject::Create names no world of its own.
  void SetUp() override {
    OpenWindow(360, 640);
    Screen::SetSize(360, 640);
    world = std::make_unique<World>();
    view = std::make_unique<sdl::FrameView>();
    // Black, so a pixel the picture does not reach reads 0, 0, 0, which the check above the band
    // relies on.
    view->defaultBackground = {0, 0, 0, 1};
    canvas = &GameObject::Create("Canvas").AddComponent<Canvas>();
    // The same size as the window, so one canvas unit is one pixel and the sizes in the tests can
    // be read as pixels.
    canvas->referenceResolution = {360, 640};
  }
  // The view goes before the world it draws. The screen size is static and would carry over into
  // the next test, so it is set back.
  void TearDown() override {
    view.reset();
    world.reset();
    Screen::SetSize(720, 1280);
  }
  // The centre is an offset from the middle of the canvas: {0, 0} puts the picture around pixel
  // 180, 320.
  RawImage& Raw(Vector2 centre, Vector2 size) {
    RectTransform& rt = RectTransform::Create("Raw", &canvas->transform());
    rt.anchoredPosition = centre;
    rt.sizeDelta = size;
    return rt.gameObject().AddComponent<RawImage>();
  }
  sdl::Image Frame() {
    world->Step(1.0 / 60);
    view->Draw(*world, width, height, {0, 0}, stats);
    return Read();
  }
};

const fs::path kCreatives = SUDS_SAMPLE_CREATIVES;

}  // namespace

TEST_F(PictureFixture, ADecodedCreativeDrawsItsOwnPixelsAtItsProportions) {
  const fs::path file = kCreatives / "17" / "interstitial.png";
  const DecodedImage source = DecodeImageFile(file);
  ASSERT_TRUE(source.ok()) << source.error;
  RawImage& raw = Raw({0, 0}, {360, 640});
  raw.preserveAspect = true;
  // Only one frame is stepped before the pixels are read, so the picture has to be loaded by then.
  raw.picture = LoadTextureAsync(file);
  const sdl::Image img = Frame();
  // 1920 x 1080 fitted into 360 x 640: a band 202.5 pixels high across the middle.
  auto sourceAt = [&](float u, float v) {  // u, v: 0..1 across the picture, v from its top
    // Scaling by width - 1 and height - 1 keeps u = 1 and v = 1 on the last column and row. For a
    // width of 1920, u = 0.05 gives 95.95, so column 95.
    const int x = static_cast<int>(u * (source.width - 1)), y = static_cast<int>(v * (source.height - 1));
    return &source.rgba[(static_cast<std::size_t>(y) * source.width + x) * 4];
  };
  for (const auto& [u, v] : {std::pair{0.05f, 0.05f}, {0.5f, 0.9f}, {0.22f, 0.37f}, {0.7f, 0.6f}}) {
    const std::uint8_t* want = sourceAt(u, v);
    // v runs down from the picture's top while screen rows run up, hence 0.5 - v around the middle
    // row 320. v = 0.05 gives row 410 and v = 0.9 gives row 239. The tolerance of 24 leaves room
    // for the blending of neighbouring pixels when 1920 columns shrink to 360.
    const std::uint8_t* got = At(img, static_cast<int>(u * 359), static_cast<int>(320 + (0.5f - v) * 202));
    EXPECT_TRUE(IsColor(got, want[0], want[1], want[2], 24))
        << u << "," << v << ": " << int(got[0]) << " " << int(got[1]) << " " << int(got[2]) << " vs " << int(want[0])
        << " " << int(want[1]) << " " << int(want[2]);
  }
  // The band ends near row 421, so row 600 shows the view's background. A picture stretched over
  // the whole widget would fail here.
  EXPECT_TRUE(IsColor(At(img, 180, 600), 0, 0, 0)) << "nothing above the band";
}

TEST_F(PictureFixture, AVideoFrameIsDrawnAndTheNextFrameReplacesIt) {
  GameObject& holder = GameObject::Create("Video");
  auto& player = holder.AddComponent<VideoPlayer>();
  player.url = (kCreatives / "17" / "video.mp4").string();
  player.Play();
  RawImage& raw = Raw({0, 0}, {360, 202});
  // Set only once. The later check holds only if the player puts its new frames into this same
  // texture.
  raw.picture = player.texture();
  const sdl::Image first = Frame();
  // The clip's top is its light sky blue gradient; its ball starts at the left.
  EXPECT_TRUE(IsColor(At(first, 180, 418), 89, 191, 255, 30)) << int(At(first, 180, 418)[0]);
  // Columns are the outer loop, so the first match is the leftmost one. Rows 220 to 419 lie within
  // the band, which is 202 pixels high around row 320. Without a match it gives -1, which fails
  // both checks below.
  auto ballX = [&](const sdl::Image& img) {  // the pink ball's leftmost column in the band
    for (int x = 0; x < 360; ++x)
      for (int y = 220; y < 420; ++y)
        if (IsColor(At(img, x, y), 255, 115, 178, 40)) return x;
    return -1;
  };
  const int x0 = ballX(first);
  EXPECT_GE(x0, 0) << "the ball is drawn";
  // These 59 steps and the one inside Frame make 60 sixtieths, one second of video. Frames in
  // between are stepped but not drawn.
  for (int i = 0; i < 59; ++i) world->Step(1.0 / 60);
  const sdl::Image later = Frame();  // one second on
  EXPECT_GT(ballX(later), x0 + 60) << "a later frame shows the ball further right";
}

// The camera clears to red and the pictures are green, so the middle pixel tells which of the two
// is seen, while sceneDrawn tells whether the scene was drawn at all.
TEST_F(PictureFixture, OnlyAnOpaquePictureOverTheWholeWindowHidesTheScene) {
  Camera& camera = GameObject::Create("Main Camera").AddComponent<Camera>();
  camera.clearFlags = CameraClearFlags::SolidColor;
  camera.backgroundColor = {1, 0, 0, 1};
  struct Case {
    const char* name;
    std::uint8_t alpha;
    Vector2 size;
    bool hidden;
  } cases[] = {
      {"opaque, whole window", 255, {360, 640}, true},
      {"one texel short of opaque", 254, {360, 640}, false},
      {"opaque, one pixel short of the window", 255, {359, 640}, false},
  };
  for (const Case& c : cases) {
    auto picture = std::make_shared<Texture2D>();
    std::vector<std::uint8_t> rgba(4 * 4 * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i + 1] = 255, rgba[i + 3] = 255;  // green
    // Only the first texel, at a corner, gets the case's alpha. One texel at 254 is enough to need
    // the scene behind it, while the middle pixel checked below stays pure green.
    rgba[3] = c.alpha;
    picture->SetPixels(4, 4, std::move(rgba));
    RawImage& raw = Raw({0, 0}, c.size);
    raw.picture = picture;
    const sdl::Image img = Frame();
    EXPECT_EQ(view->sceneDrawn(), !c.hidden) << c.name;
    EXPECT_TRUE(IsColor(At(img, 180, 320), 0, 255, 0)) << c.name << ": the picture shows";
    // Left active, this picture would stay under the next case's and could hide the scene in its
    // place.
    raw.gameObject().SetActive(false);
  }
  const sdl::Image img = Frame();
  EXPECT_TRUE(view->sceneDrawn());
  EXPECT_TRUE(IsColor(At(img, 180, 320), 255, 0, 0)) << "the scene shows again once the picture is gone";
}

TEST_F(PictureFixture, APictureDrawnSmallerReadsItsSmallerLevelsAndGetsItsDetailBackWhenShownLarger) {
  // Each level one colour, so the pixel tells which levels the draw read.
  const std::uint8_t colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  // Colours run out at index 3, so level 3 and the smaller ones are all white, and a draw that
  // reads too small a level shows up as white.
  auto level = [&](int side, int i) {
    const std::uint8_t* c = colours[std::min(i, 3)];
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4);
    for (std::size_t p = 0; p < rgba.size(); p += 4)
      rgba[p] = c[0], rgba[p + 1] = c[1], rgba[p + 2] = c[2], rgba[p + 3] = 255;
    return rgba;
  };
  std::vector<Texture2D::Level> smaller;
  // Halves from 128 down to 1, which makes levels 1 to 8. The full-size level 0 is passed
  // separately to SetPixels.
  for (int side = 128, i = 1; side >= 1; side /= 2, ++i) smaller.push_back({side, side, level(side, i)});
  auto picture = std::make_shared<Texture2D>();
  picture->SetPixels(256, 256, level(256, 0), std::move(smaller));
  RawImage& raw = Raw({0, 0}, {256, 256});
  raw.picture = picture;
  struct Case {
    float side;
    int r, g, b;
  } cases[] = {
      {64, 0, 0, 255},   // a quarter of its size: level 2 alone
      {96, 0, 255, 0},   // between levels 1 and 2 (log2 of 256/96 = 1.415): level 1 alone,
                         // no more than two texels a pixel
      {128, 0, 255, 0},  // half: level 1
      {256, 255, 0, 0},  // full size after the smaller draws: the full-size level is there
      {64, 0, 0, 255},   // and smaller again
  };
  // The order matters, as the same picture is resized each time: 256 comes after the smaller sizes
  // to show that the large level returns. A blend of levels would fail the tolerance: at 96
  // pixels, mixing by 0.415 would add about 106 of blue to the green.
  for (const Case& c : cases) {
    raw.rectTransform()->sizeDelta = {c.side, c.side};
    const sdl::Image img = Frame();
    const std::uint8_t* p = At(img, 180, 320);
    EXPECT_TRUE(IsColor(p, c.r, c.g, c.b, 24))
        << "at " << c.side << " px: " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
  }
}

TEST_F(PictureFixture, AFrameOpensALayerWhenMoreLayersCoverTheWholeWindowThanBefore) {
  // A RawImage without a picture, so it draws as its plain colour, here black at the given alpha
  // over the whole window.
  auto layer = [&](float alpha) {
    RawImage& shade = Raw({0, 0}, {360, 640});
    shade.color = {0, 0, 0, alpha};
    return &shade;
  };
  // Gives the next frame a count of zero layers to compare with.
  Frame();
  EXPECT_FALSE(view->layerOpened()) << "nothing over the window";
  RawImage* first = layer(0.5f);
  Frame();
  EXPECT_TRUE(view->layerOpened()) << "a shade opens";
  Frame();
  EXPECT_FALSE(view->layerOpened()) << "it stays";
  // The count goes from one to two. That the new layer is opaque and covers the shade does not
  // stop it from counting as opened.
  RawImage* second = layer(1);
  Frame();
  EXPECT_TRUE(view->layerOpened()) << "an opaque one opens over it, hiding it";
  second->gameObject().SetActive(false);
  Frame();
  EXPECT_FALSE(view->layerOpened()) << "one closes";
  first->gameObject().SetActive(false);
  Frame();
  EXPECT_FALSE(view->layerOpened());
  EXPECT_FALSE(view->uiOverWindow());
}
