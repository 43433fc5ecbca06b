// The main camera fitted to the screen's shape, the length of line that keeps a fitted view full,
// and the real conveyor on portrait and landscape screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "gameplay/CameraFitter.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/PlatformData.h"
#include "gameplay/Spawner.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "scenes/GameplayContent.h"

namespace {

struct Screen {
  int width, height;
};
const Screen kScreens[] = {{720, 1280}, {1080, 2340}, {1280, 720}, {1920, 1080}, {800, 800}};

engine::Vector2 Ndc(const engine::Camera& cam, engine::Vector3 p) {
  const engine::Vector3 s = cam.WorldToScreenPoint(p);
  return {s.x / cam.pixelWidth() * 2 - 1, s.y / cam.pixelHeight() * 2 - 1};
}

struct FittedCamera {
  engine::Camera* cam = nullptr;
  gameplay::CameraFitter* fitter = nullptr;

  FittedCamera() {
    auto& go = engine::GameObject::Create("Main Camera");
    go.tag = "MainCamera";
    go.transform().SetLocalRotation(engine::Euler(24, 0, 0));
    cam = &go.AddComponent<engine::Camera>();
    cam->fieldOfView = 40;
    fitter = &go.AddComponent<gameplay::CameraFitter>();
    fitter->beltHalfSpan = 2.5f;
    fitter->beltTop = 0.85f;
    fitter->keepInView = {{0, 0.65f, -0.5f}, {0, 6.5f, -0.5f}, {0, 6.5f, 0.5f}};
    fitter->bandBottom = -0.86f;
    fitter->bandTop = 0.5f;
  }

  // The fit holds what it must and is no further away than it needs: one of the two limits is met.
  void ExpectFitted(const Screen& s) const {
    SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height);
    const float edge = Ndc(*cam, {fitter->beltHalfSpan, fitter->beltTop, 0}).x;
    EXPECT_LE(edge, 1.001f) << "the belt span reaches past the screen's side";
    float lo = 2, hi = -2;
    for (const auto& p : fitter->keepInView) {
      const float y = Ndc(*cam, p).y;
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
    EXPECT_GE(lo, fitter->bandBottom - 0.001f);
    EXPECT_LE(hi, fitter->bandTop + 0.001f);
    const float heightShare = (hi - lo) / (fitter->bandTop - fitter->bandBottom);
    EXPECT_GT(std::max(edge, heightShare), 0.995f) << "the camera stands further back than needed";
  }
};

}  // namespace

TEST(CameraFitter, HoldsTheBeltSpanAndTheRaisedWasherOnEveryScreenShapeAsLargeAsTheyFit) {
  for (const Screen& s : kScreens) {
    engine::World world;
    engine::Screen::SetSize(s.width, s.height);
    world.Build([&] {
      FittedCamera c;
      c.fitter->Fit();
      c.ExpectFitted(s);
      const float halfSpan = c.fitter->VisibleHalfSpan(0.65f, 0.85f, -0.5f, 0.5f);
      EXPECT_GE(halfSpan, c.fitter->beltHalfSpan) << s.width << "x" << s.height;
      if (s.width > s.height) {
        EXPECT_GT(halfSpan, 2 * c.fitter->beltHalfSpan) << "a wide screen shows more belt";
      }
    });
  }
}

TEST(CameraFitter, RefitsWhenTheScreenChangesShape) {
  // A tall phone is bound by the belt's span, a wide window by the band: they need other places.
  engine::World world;
  engine::Screen::SetSize(1080, 2340);
  std::optional<FittedCamera> c;
  world.Build([&] { c.emplace(); });
  world.Step(1.0 / 60);
  c->ExpectFitted({1080, 2340});
  const engine::Vector3 tall = c->cam->transform().position();
  engine::Screen::SetSize(1280, 720);
  world.Step(1.0 / 60);
  c->ExpectFitted({1280, 720});
  EXPECT_GT(glm::length(c->cam->transform().position() - tall), 0.5f);
}

TEST(CameraFitter, LaysEnoughPlatformsThatARecyclingLineNeverLeavesTheViewUncovered) {
  // Exactly the spawner's and the platforms' rules, in platform lengths: a symmetric line moving
  // right, a seen platform that has wholly left the view recycled to the rear at once.
  for (float r = 0.0f; r <= 12.0f; r += 0.07f) {
    const int n = gameplay::CameraFitter::PlatformsToFill(r, 1.0f);
    struct P {
      double x;
      bool seen;
    };
    std::vector<P> line;
    for (int i = 0; i < n; ++i) line.push_back({double(n - n / 2 - 1 - i), false});
    auto inView = [r](double x) { return x - 0.5 < r && x + 0.5 > -r; };
    for (auto& p : line) p.seen = inView(p.x);
    ASSERT_GE(line.front().x + 0.5, r) << "r " << r << ": the right of the view starts empty";
    for (int step = 0; step < 2000; ++step) {
      for (auto& p : line) p.x += 1.4 / 60;  // a streak's speed, one frame
      double rear = line.back().x;
      for (std::size_t i = 0; i < line.size(); ++i) {
        const bool v = inView(line[i].x);
        if (line[i].seen && !v) {
          line.erase(line.begin() + static_cast<long>(i--));
          line.push_back({rear - 1, inView(rear - 1)});
          rear -= 1;
          continue;
        }
        line[i].seen |= v;
      }
      ASSERT_LE(line.back().x - 0.5, -r) << "r " << r << ", n " << n << ": a gap at the left edge";
    }
  }
  struct Case {
    float halfSpan, length;
    int platforms;
  } cases[] = {{2.68f, 1, 8},
               {5.36f, 2, 8},
               {3.6f, 1, 10},
               {8.46f, 1, 20},
               {0, 1, 2},
               {3, 0, 2},
               // an extreme window shape: the line stops at its cap
               {1e9f, 1, gameplay::CameraFitter::kMaxLinePlatforms},
               {std::numeric_limits<float>::infinity(), 1, gameplay::CameraFitter::kMaxLinePlatforms}};
  for (const Case& c : cases)
    EXPECT_EQ(gameplay::CameraFitter::PlatformsToFill(c.halfSpan, c.length), c.platforms)
        << c.halfSpan << " / " << c.length;
}

namespace {

// Steps the real scene for the given seconds, checking every frame that the line has no gap in
// view and that its rear end is out of sight; returns the platforms recycled meanwhile.
int RunTheLine(engine::World& world, double seconds) {
  auto* fitter = engine::FindObjectOfType<gameplay::CameraFitter>();
  auto* pooler = gameplay::ObjectPooler::Instance();
  if (!fitter || !pooler) ADD_FAILURE() << "no camera fitter or pooler in the scene";
  if (!fitter || !pooler) return 0;
  int recycled = 0;
  std::vector<const engine::GameObject*> before;
  for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
    world.Step(1.0 / 60);
    const float r = fitter->VisibleHalfSpan(0.65f, 0.85f, -0.5f, 0.5f);
    std::vector<float> xs;
    std::vector<const engine::GameObject*> now;
    for (const auto& ref : pooler->FindPool("Platform")->objectsInPool)
      if (ref && ref->activeInHierarchy()) {
        xs.push_back(ref->transform().localPosition().x);
        now.push_back(ref.get());
      }
    for (const auto* p : before) recycled += std::find(now.begin(), now.end(), p) == now.end();
    before = now;
    std::sort(xs.begin(), xs.end());
    if (xs.empty()) ADD_FAILURE() << "no platform on the belt";
    if (xs.empty()) return recycled;
    EXPECT_LT(xs.front() - 0.5f, -r) << "the rear end came into view at frame " << frame;
    for (std::size_t i = 1; i < xs.size(); ++i)
      if (xs[i] < r + 0.5f) {
        EXPECT_NEAR(xs[i] - xs[i - 1], 1.0f, 1e-3f) << "a gap in the line at frame " << frame;
      }
    if (::testing::Test::HasFailure()) return recycled;
  }
  return recycled;
}

void BuildScene(engine::World& world, int width, int height) {
  engine::Debug::SetEcho(false);
  engine::Random::InitState(7);
  engine::Screen::SetSize(width, height);
  world.Build([] { scenes::BuildGameplayContent(); });
  world.Step(1.0 / 60);
}

}  // namespace

TEST(CameraFitter, TheRealConveyorStaysFullAndRecyclesOnPortraitAndLandscapeScreens) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height);
    engine::World world;
    BuildScene(world, s.width, s.height);
    EXPECT_GE(RunTheLine(world, 20), 18) << "a platform leaves the view every second";
  }
}

TEST(CameraFitter, AWindowMadeWiderLengthensTheLineAndOneMadeNarrowerKeepsItWhole) {
  engine::World world;
  BuildScene(world, 720, 1280);
  RunTheLine(world, 2);
  // Wider: the rear is laid out at once; ahead of the washer the belt fills as the line moves
  // on, so the view is whole once the front has crossed the new half-width.
  engine::Screen::SetSize(1920, 1080);
  for (int i = 0; i < 12 * 60; ++i) world.Step(1.0 / 60);
  EXPECT_GE(RunTheLine(world, 6), 5);
  // Narrower: platforms that drop out behind the washer ride on, so the line has no hole.
  engine::Screen::SetSize(1080, 2340);
  EXPECT_GE(RunTheLine(world, 6), 5);
}

namespace {

// The screen rectangle (origin bottom left, as widgets) of a world box seen by the main camera.
engine::Rect ScreenBox(const engine::Camera& cam, engine::Vector3 lo, engine::Vector3 hi) {
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (int i = 0; i < 8; ++i) {
    const engine::Vector3 p{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    const engine::Vector3 s = cam.WorldToScreenPoint(p);
    x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
    y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x + a.width > b.x && b.x + b.width > a.x && a.y + a.height > b.y && b.y + b.height > a.y;
}

}  // namespace

TEST(CameraFitter, ThePlateUnderTheWasherReadsLargeAndClearOfTheHudOnEveryWindowShape) {
  // The widest plate kind (0.7 across) under the washer, as the fitted camera shows it: at least
  // 15 % of the short side on a portrait screen and 10 % on a landscape one, and no HUD widget
  // (pop-ups at full size) over it or over the lowered washer's head above it.
  const Screen shapes[] = {{640, 480},   {480, 640},   {720, 1280},  {1280, 720},  {1024, 768},
                           {768, 1024},  {800, 800},   {1920, 1080}, {1080, 1920}, {3840, 2160},
                           {2160, 3840}, {2560, 1080}, {2560, 640},  {640, 2560}};
  const char* widgets[] = {"LevelText",    "ProgressBarTrack", "GoodEmoji", "SadEmoji", "SpotText",
                           "WasteWarning", "TapToContinue",    "HoldHint",  "LiftHint"};
  for (const Screen& s : shapes) {
    SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height);
    engine::World world;
    BuildScene(world, s.width, s.height);
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const float plateTop = 0.9f + 0.08f;
    const engine::Rect plate = ScreenBox(*cam, {-0.35f, 0.9f, -0.35f}, {0.35f, plateTop, 0.35f});
    const float across = cam->WorldToScreenPoint({0.35f, 0.9f, 0}).x - cam->WorldToScreenPoint({-0.35f, 0.9f, 0}).x;
    const float share = across / static_cast<float>(std::min(s.width, s.height));
    EXPECT_GE(share, s.height > s.width ? 0.15f : 0.10f);
    EXPECT_GE(plate.y, 0);
    EXPECT_LE(plate.y + plate.height, s.height);
    engine::Transform& hud = engine::GameObject::Find("HUD")->transform();
    for (const char* name : widgets) {
      // The first-game hints are laid out while hidden too.
      engine::Transform* t = hud.Find(name);
      ASSERT_NE(t, nullptr) << name;
      engine::GameObject* go = &t->gameObject();
      const engine::Vector3 scale = go->transform().localScale();
      go->transform().SetLocalScale(engine::Vector3{1});
      const engine::Rect r = go->GetComponent<engine::RectTransform>()->screenRect();
      go->transform().SetLocalScale(scale);
      EXPECT_FALSE(Overlap(r, plate)) << name << " covers the plate";
    }
  }
}
