// The "GamePlay" scene: the conveyor, the washer, the HUD and the kit's panels.
//
// Sections: [sounds] [templates] [conveyor and washer] [HUD] [scene]
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "gameplay/AutoplayBot.h"
#include "gameplay/CameraFitter.h"
#include "gameplay/DishInBoundary.h"
#include "gameplay/DishPainter.h"
#include "gameplay/FirstTimeHints.h"
#include "gameplay/GameplayDebugView.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/ObstacleCollision.h"
#include "gameplay/PlatformData.h"
#include "gameplay/PlayerController.h"
#include "gameplay/SceneBehaviours.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIManager.h"
#include "gameplay/Wall.h"
#include "kit/KitHosts.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LaunchOptions.h"
#include "platform/engine/Material.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/UI.h"
#include "platform/engine/Visibility.h"
#include "platform/engine/World.h"
#include "scenes/GameplayContent.h"
#include "scenes/GameplayLayout.h"
#include "scenes/GameplayMeshes.h"
#include "scenes/KitScenes.h"
#include "scenes/KitSounds.h"
#include "scenes/KitchenTheme.h"
#include "scenes/Scenes.h"
#include "scenes/WasherModels.h"
#include "scenes/WasherSounds.h"

namespace scenes {

namespace L = gameplay_layout;
using engine::GameObject;
using engine::Vector3;

namespace {

// --- [sounds] ------------------------------------------------------------------------------
// The washing's sounds (scenes/KitSounds.cpp), synthesised when a window first mixes them.
std::shared_ptr<const engine::AudioClip> Clip(const char* name, float seconds, SynthClip (*synth)()) {
  return std::make_shared<engine::AudioClip>(name, kSynthSampleRate, 1, static_cast<int>(SynthSampleCount(seconds)),
                                             [synth] { return synth().samples; });
}

std::shared_ptr<engine::Material> MakeMaterial(const char* name, engine::ShaderKind kind, engine::Color colour) {
  auto m = std::make_shared<engine::Material>(name, kind);
  m->SetColor(colour);
  return m;
}

struct Materials {
  std::shared_ptr<engine::Material> belt, dirt, porcelain, obstacle, star, tallObstacle, slidingObstacle;
};
const Materials& SharedMaterials() {
  using engine::ShaderKind;
  static const Materials m = [] {
    Materials made{
        MakeMaterial("Belt", ShaderKind::Lit, {0.32f, 0.36f, 0.42f, 1}),
        MakeMaterial("Dirt", ShaderKind::VertexAlphaLit, {0.55f, 0.42f, 0.25f, 1}),
        MakeMaterial("Porcelain", ShaderKind::VertexAlphaLit, {0.97f, 0.97f, 1.0f, 1}),
        MakeMaterial("Obstacle", ShaderKind::Lit, {0.85f, 0.22f, 0.2f, 1}),
        MakeMaterial("Star", ShaderKind::Lit, {1.0f, 0.82f, 0.2f, 1}),
        // The harder walls read apart at a glance: a tall wall in deep plum, a sliding one in amber.
        MakeMaterial("TallObstacle", ShaderKind::Lit, {0.55f, 0.16f, 0.42f, 1}),
        MakeMaterial("SlidingObstacle", ShaderKind::Lit, {0.98f, 0.6f, 0.12f, 1}),
    };
    // What each is made of, for the window's shading: rubber, food, glazed porcelain.
    made.belt->SetColor("_Ridges", engine::colors::white);
    made.dirt->SetColor("_Grime", engine::colors::white);
    made.porcelain->SetColor("_Gloss", engine::colors::white);
    return made;
  }();
  return m;
}

void AddMesh(GameObject& go, const engine::Mesh& mesh, std::shared_ptr<engine::Material> material) {
  go.AddComponent<engine::MeshFilter>().SetMesh(mesh);
  go.AddComponent<engine::MeshRenderer>().sharedMaterial = std::move(material);
}

engine::BoxCollider& AddTrigger(GameObject& go, Vector3 center, Vector3 size) {
  auto& box = go.AddComponent<engine::BoxCollider>();
  box.isTrigger = true;
  box.center = center;
  box.size = size;
  return box;
}

// --- [templates] ---------------------------------------------------------------------------

int LargestPlateVertexCount() {
  static const int largest = [] {
    std::size_t n = 0;
    for (const auto& kind : PlateKinds()) n = std::max(n, BuildPlateShape(kind).vertices.size());
    return static_cast<int>(n);
  }();
  return largest;
}

engine::Template PlatformTemplate() {
  return {"Platform", [](GameObject& root) {
            root.tag = "Platform";
            root.layer = L::kPlatformLayer;
            root.AddComponent<gameplay::RemoveFromScene>();
            static const auto slab = BoxMesh("Belt", L::kSlabSize, L::kSlabCenter);
            AddMesh(root, *slab, SharedMaterials().belt);
            AddTrigger(root, L::kPlatformBoxCenter, L::kPlatformBoxSize);
            root.AddComponent<gameplay::PlatformData>().vertexCapacity = LargestPlateVertexCount();
          }};
}

engine::Template PlateTemplate(const PlateShapeDef& def) {
  return {def.name, [def](GameObject& root) {
            // Dirty, Clean and a star that may ride on the plate: the first star does not
            // grow the child list in the middle of a level.
            root.transform().ReserveChildren(3);
            root.AddComponent<gameplay::RemoveFromScene>();
            auto& sparkle = root.AddComponent<engine::ParticleSystem>();
            sparkle.kind = engine::ParticlePreset::Sparkle;
            sparkle.playOnAwake = false;
            sparkle.looping = false;
            sparkle.duration = 0.6f;
            sparkle.bursts.push_back({0, 24});
            // Both meshes come from one shape, so vertex i of one is vertex i of the other.
            static std::vector<PlateShape> shapes;
            if (shapes.empty())
              for (const auto& kind : PlateKinds()) shapes.push_back(BuildPlateShape(kind));
            const PlateShape* shape = &shapes[0];
            for (const auto& s : shapes)
              if (s.name == def.name) shape = &s;
            GameObject& dirty = GameObject::Create("Dirty", &root.transform());
            dirty.tag = "Dirty";
            dirty.layer = L::kPlateLayer;
            dirty.transform().SetLocalPosition({0, 0.004f, 0});  // the dirt lies on the porcelain
            AddMesh(dirty, *PlateMesh(*shape, engine::colors::white), SharedMaterials().dirt);
            float top = 0;
            for (const auto& v : shape->vertices) top = std::max(top, v.y);
            // Every kind's dirty box is as wide as the platform's box, so the head never stands
            // over a platform whose plate the zone has not seen yet.
            AddTrigger(dirty, {0, top * 0.5f, 0}, {L::kPlatformBoxSize.x, top + 0.1f, L::kPlatformBoxSize.x});
            GameObject& clean = GameObject::Create("Clean", &root.transform());
            AddMesh(clean, *PlateMesh(*shape, engine::colors::clear), SharedMaterials().porcelain);
            // Lather the head leaves on what it has washed, in clumps of bubbles (the window
            // draws each particle as one): it rides with the plate, and the bubbles pop one by
            // one within a second and a half, so the clean glaze shows.
            auto& foam = clean.AddComponent<engine::ParticleSystem>();
            foam.kind = engine::ParticlePreset::Foam;
            foam.playOnAwake = false;
            foam.looping = false;
            foam.emissionRate = 0;
            foam.fadeOut = false;  // the window pops each one at the end of its life
            foam.maxParticles = 28;
            foam.startLifetime = 1.5f;
            foam.lifetimeJitter = 0.66f;
            foam.startSize = 0.11f;
            foam.sizeJitter = 0.5f;
            foam.startSpeed = 0.03f;
            foam.speedJitter = 1;
            foam.coneAngle = 70;
            foam.shapeRadius = 0.03f;
          }};
}

engine::Template ObstacleTemplate() {
  return {"Obstacle", [](GameObject& root) {
            root.tag = "Obstacle";
            root.layer = L::kObstacleLayer;
            root.AddComponent<gameplay::RemoveFromScene>();
            // Placed at the platform's wallOffset; the wall stands on the belt from there.
            const float wallOffset = gameplay::PlatformData{}.wallOffset;
            const Vector3 center{0, (L::kObstacleBottom + L::kObstacleTop) * 0.5f - wallOffset, 0};
            static const auto wall = BoxMesh("Obstacle", L::kObstacleSize, center);
            AddMesh(root, *wall, SharedMaterials().obstacle);
            AddTrigger(root, center, L::kObstacleSize);
            auto& kind = root.AddComponent<gameplay::Wall>();
            kind.bottom = L::kObstacleBottom - wallOffset;
            kind.tallScale = L::kTallWallScale;
            kind.slideFrom = L::kSlideFrom;
            kind.slideAhead = L::kSlideAhead;
            kind.slideSeconds = L::kSlideSeconds;
            kind.plainLook = SharedMaterials().obstacle;
            kind.tallLook = SharedMaterials().tallObstacle;
            kind.slidingLook = SharedMaterials().slidingObstacle;
          }};
}

engine::Template StarTemplate() {
  return {"Star", [](GameObject& root) {
            root.tag = "Star";
            root.layer = L::kStarLayer;
            root.AddComponent<gameplay::RemoveFromScene>();
            static const auto star = StarMesh(0.12f, 0.04f);
            AddMesh(root, *star, SharedMaterials().star);
            AddTrigger(root, {0, 0, 0}, {0.25f, 0.25f, 0.25f});
            root.AddComponent<gameplay::RotateAround>().speed = 120;
            GameObject& burst = GameObject::Create("Burst", &root.transform());
            auto& fx = burst.AddComponent<engine::ParticleSystem>();
            fx.kind = engine::ParticlePreset::Burst;
            fx.playOnAwake = false;
            fx.looping = false;
            fx.duration = 1.0f;
            fx.bursts.push_back({0, 16});
            fx.startColor = {1.0f, 0.85f, 0.25f, 1};  // golden stars, as the one caught
          }};
}

gameplay::PoolerObject Pool(std::string key, engine::Template t, int copies) {
  gameplay::PoolerObject p;
  p.name = std::move(key);
  p.pObject = std::move(t);
  p.maxToInstantiate = copies;
  p.removeManual = true;  // everything on the conveyor stays until game code releases it
  p.addMore = true;
  return p;
}

// --- [conveyor and washer] -----------------------------------------------------------------

void SetUpLayers() {
  using engine::Physics::IgnoreLayerCollision;
  const int ours[] = {L::kWasherLayer, L::kObstacleLayer, L::kPlatformLayer, L::kPlateLayer,
                      L::kStarLayer,   L::kHeadLayer,     L::kZoneLayer};
  const std::pair<int, int> meet[] = {
      {L::kWasherLayer, L::kObstacleLayer}, {L::kHeadLayer, L::kPlatformLayer}, {L::kHeadLayer, L::kPlateLayer},
      {L::kHeadLayer, L::kStarLayer},       {L::kZoneLayer, L::kPlateLayer},    {L::kZoneLayer, L::kStarLayer},
  };
  for (int a : ours)
    for (int b = 0; b < 32; ++b) {
      bool allowed = false;
      for (auto [x, y] : meet) allowed |= (a == x && b == y) || (a == y && b == x);
      IgnoreLayerCollision(a, b, !allowed);
    }
}

void BuildConveyor(int startPlatforms) {
  GameObject& poolerObject = GameObject::Create("ObjectPooler");
  auto& pooler = poolerObject.AddComponent<gameplay::ObjectPooler>();
  // The line, the one taken before the leaving one goes back, and one spare.
  pooler.spawnedObjects.push_back(
      Pool("Platform", PlatformTemplate(), std::max(L::kPlatformCopies, startPlatforms + 2)));
  // At most every second platform carries a wall, and a kind drawn at random seldom fills more
  // than half the line.
  const int halfLine = startPlatforms / 2 + 2;
  for (const auto& kind : PlateKinds())  // list positions 1 to 5
    pooler.spawnedObjects.push_back(Pool(kind.name, PlateTemplate(kind), std::max(L::kPlateCopies, halfLine)));
  pooler.spawnedObjects.push_back(Pool("Obstacle", ObstacleTemplate(), std::max(L::kObstacleCopies, halfLine)));
  // A star rides on at most every second plate.
  pooler.spawnedObjects.push_back(Pool("Star", StarTemplate(), std::max(L::kStarCopies, halfLine)));

  GameObject& lines = GameObject::Create("SpeedLines");
  lines.transform().SetLocalPosition({0, 2.5f, 0.8f});
  auto& speedLines = lines.AddComponent<engine::ParticleSystem>();
  speedLines.kind = engine::ParticlePreset::SpeedLines;
  speedLines.playOnAwake = false;
  speedLines.emissionRate = 30;

  GameObject& spawnerObject = GameObject::Create("Spawner");
  auto& spawner = spawnerObject.AddComponent<gameplay::Spawner>();
  spawner.platformSpeed = L::kPlatformSpeed;
  spawner.comboSpeed = L::kComboSpeed;
  spawner.obstacleGap = L::kObstacleGap;
  spawner.estimateTotalPlates = L::kBasePlates;
  spawner.emptyGap = L::kEmptyGap;
  for (const L::LevelStep& b : L::kLevelBands)
    spawner.bands.push_back({b.fromLevel, b.speed, b.speed * L::kComboSpeed / L::kPlatformSpeed, b.obstacleGap,
                             b.emptyGap, b.starGap, b.plain, b.tall, b.sliding, b.pair});
  spawner.axis = gameplay::SnapAxis::X;
  spawner.startPlatforms = startPlatforms;
  spawner.speedLines = &speedLines;

  GameObject& zone = GameObject::Create("WashingZone");
  zone.layer = L::kZoneLayer;
  zone.transform().SetLocalPosition(L::kZoneCenter);
  AddTrigger(zone, {0, 0, 0}, L::kZoneSize);
  zone.AddComponent<gameplay::DishInBoundary>();
}

// A one-shot burst of count particles (no emission over time).
engine::ParticleSystem& AddBurst(GameObject& go, engine::ParticlePreset kind, int count, float size, float speed,
                                 float lifetime, engine::Color colour) {
  auto& fx = go.AddComponent<engine::ParticleSystem>();
  fx.kind = kind;
  fx.playOnAwake = false;
  fx.looping = false;
  fx.duration = lifetime;
  fx.emissionRate = 0;
  fx.bursts.push_back({0, count});
  fx.maxParticles = count;
  fx.startSize = size;
  fx.startSpeed = speed;
  fx.startLifetime = lifetime;
  fx.startColor = colour;
  return fx;
}

// The feedback at the washer: a flash with stars knocked out of it where a wall meets the casing,
// and a golden flash at the head where a star is caught. In front of the casing, towards the
// camera, so the washer never hides them.
void BuildWasherFeedback(GameObject& washer, gameplay::PlayerController& controller) {
  GameObject& hit = GameObject::Create("HitFlash", &washer.transform());
  hit.transform().SetLocalPosition({-0.2f, 0.4f, -0.45f});
  AddBurst(hit, engine::ParticlePreset::Sparkle, 1, 0.6f, 0, 0.22f, engine::colors::white);
  GameObject& stars = GameObject::Create("HitStars", &hit.transform());
  auto& fx = AddBurst(stars, engine::ParticlePreset::Burst, 10, 0.09f, 2.2f, 0.6f, {1.0f, 0.95f, 0.6f, 1});
  fx.coneAngle = 75;
  fx.gravityModifier = 0.5f;
  controller.hitFx = &hit;

  GameObject& star = GameObject::Create("StarFlash", &washer.transform());
  star.transform().SetLocalPosition({0, -0.7f, -0.45f});
  AddBurst(star, engine::ParticlePreset::Sparkle, 1, 0.5f, 0, 0.3f, {1.0f, 0.85f, 0.25f, 1});
  GameObject& sparkles = GameObject::Create("StarSparkles", &star.transform());
  auto& ring = AddBurst(sparkles, engine::ParticlePreset::Sparkle, 14, 0.08f, 1.6f, 0.7f, {1.0f, 0.9f, 0.4f, 1});
  ring.coneAngle = 90;
  controller.starFx = &star;
}

gameplay::PlayerController& BuildWasher() {
  GameObject& washer = GameObject::Create("Washer");
  washer.layer = L::kWasherLayer;
  washer.transform().SetLocalPosition(L::kWasherRest);
  auto& body = washer.AddComponent<engine::Rigidbody>();
  body.isKinematic = true;
  auto& hitSound = washer.AddComponent<engine::AudioSource>();
  hitSound.playOnAwake = false;
  hitSound.clip = Clip("WallBump", kWallBumpSeconds, WallBump);
  // Every washer model rides on the one washer; the kit activates the chosen one.
  for (int i = 0; i < static_cast<int>(WasherModelNames().size()); ++i)
    BuildWasherModel(i, &washer.transform()).SetActive(i == 0);

  GameObject& head = GameObject::Create("CleaningHead", &washer.transform());
  head.layer = L::kHeadLayer;
  head.transform().SetLocalPosition(L::kHeadOffset);
  AddTrigger(head, {0, 0, 0}, L::kHeadSize);
  auto& scrub = head.AddComponent<engine::AudioSource>();
  scrub.playOnAwake = false;
  scrub.loop = true;
  scrub.clip = Clip("ScrubLoop", kScrubLoopSeconds, ScrubLoop);
  auto& painter = head.AddComponent<gameplay::DishPainter>();
  // Crumbs of food the head knocks off: thrown up and on with the belt, falling and gone within
  // two thirds of a second. In world space, so a lift of the washer does not carry them.
  GameObject& crumbs = GameObject::Create("GrimeFlakes");
  auto& flakes = crumbs.AddComponent<engine::ParticleSystem>();
  flakes.kind = engine::ParticlePreset::Flakes;
  flakes.playOnAwake = false;
  flakes.looping = false;
  flakes.emissionRate = 0;
  flakes.fadeOut = false;  // the window fades them out at the end
  flakes.maxParticles = 40;
  flakes.startLifetime = 0.65f;
  flakes.lifetimeJitter = 0.35f;
  flakes.startSpeed = 2.4f;
  flakes.speedJitter = 0.45f;
  flakes.startSize = 0.055f;
  flakes.sizeJitter = 0.5f;
  flakes.coneAngle = 30;
  flakes.shapeRadius = 0.03f;
  flakes.gravityModifier = 0.7f;
  painter.flakes = &flakes;

  GameObject& bubbles = GameObject::Create("Bubbles", &washer.transform());
  bubbles.transform().SetLocalPosition({0, -0.9f, 0});
  auto& fx = bubbles.AddComponent<engine::ParticleSystem>();
  fx.kind = engine::ParticlePreset::Bubbles;
  fx.playOnAwake = false;
  fx.emissionRate = 25;

  GameObject& hitbox = GameObject::Create("Hitbox", &washer.transform());
  hitbox.layer = L::kWasherLayer;
  hitbox.transform().SetLocalPosition(L::kHitboxOffset);
  AddTrigger(hitbox, {0, 0, 0}, L::kHitboxSize);
  hitbox.AddComponent<gameplay::ObstacleCollision>();

  auto& controller = washer.AddComponent<gameplay::PlayerController>();
  controller.moveSpeed = L::kMoveSpeed;
  controller.moveDistance = L::kMoveDistance;
  controller.collisionSpeed = L::kCollisionSpeed;
  controller.hitSource = &hitSound;
  controller.starClip = Clip("StarChime", kCleanDingSeconds, CleanDing);
  BuildWasherFeedback(washer, controller);

  // Water from the nozzle, pointing down at the plate.
  GameObject& sprayObject = GameObject::Create("Spray", &washer.transform());
  sprayObject.transform().SetLocalPosition({-0.12f, -0.72f, -0.38f});
  sprayObject.transform().SetLocalRotation(engine::Euler(180, 0, 0));
  auto& spray = sprayObject.AddComponent<engine::ParticleSystem>();
  spray.kind = engine::ParticlePreset::SpeedLines;
  spray.playOnAwake = false;
  spray.emissionRate = 70;
  spray.maxParticles = 40;
  spray.coneAngle = 14;
  spray.startSpeed = 2.2f;
  spray.startSize = 0.035f;
  spray.startLifetime = 0.16f;
  spray.startColor = {0.75f, 0.9f, 1.0f, 0.8f};

  auto& sounds = washer.AddComponent<WasherSounds>();
  sounds.scrub = &scrub;
  sounds.effects = &washer.AddComponent<engine::AudioSource>();
  sounds.effects->playOnAwake = false;
  sounds.washer = &controller;
  sounds.spray = &spray;
  sounds.ding = Clip("CleanDing", kCleanDingSeconds, CleanDing);
  sounds.sparkle = Clip("PerfectSparkle", kPerfectSparkleSeconds, PerfectSparkle);
  sounds.crash = Clip("FallCrash", kFallCrashSeconds, FallCrash);
  sounds.mixed = {&hitSound, &scrub, sounds.effects.get()};
  return controller;
}

// --- [HUD] ---------------------------------------------------------------------------------

engine::Text& AddText(engine::Transform& parent, const char* name, const char* text, int size, engine::Vector2 anchor,
                      engine::Vector2 pos, engine::Vector2 box) {
  auto& rt = engine::RectTransform::Create(name, &parent);
  rt.anchorMin = rt.anchorMax = anchor;
  rt.anchoredPosition = pos;
  rt.sizeDelta = box;
  auto& t = rt.gameObject().AddComponent<engine::Text>();
  t.text = text;
  t.fontSize = size;
  t.raycastTarget = false;
  return t;
}

engine::Image& AddImage(engine::Transform& parent, const char* name, const char* sprite, engine::Vector2 anchor,
                        engine::Vector2 pos, engine::Vector2 box) {
  auto& rt = engine::RectTransform::Create(name, &parent);
  rt.anchorMin = rt.anchorMax = anchor;
  rt.anchoredPosition = pos;
  rt.sizeDelta = box;
  auto& img = rt.gameObject().AddComponent<engine::Image>();
  img.sprite.name = sprite;
  img.raycastTarget = false;
  return img;
}

engine::GameObject& BuildHud(gameplay::PlayerController& washer, engine::GameObject*& touchArea) {
  GameObject& canvasObject = GameObject::Create("HUD");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.referenceResolution = {720, 1280};
  // The pop-up column hangs from the top edge: on a screen wider than 16:9 it is scaled as on
  // 16:9, so it ends above the belt there too.
  canvas.heightForFullScale = 720;
  canvasObject.AddComponent<engine::RectTransform>();
  engine::Transform& root = canvasObject.transform();

  // The touch area lies under every widget: the press and release of the washer.
  auto& area = engine::RectTransform::Create("TouchArea", &root);
  area.Stretch();
  auto& touch = area.gameObject().AddComponent<engine::PointerArea>();
  touchArea = &area.gameObject();
  engine::Ref<gameplay::PlayerController> w(washer);
  touch.onPress.AddListener(washer, [w] {
    if (w) w->OnDown();
  });
  touch.onRelease.AddListener(washer, [w] {
    if (w) w->OnUp();
  });

  auto& hud = canvasObject.AddComponent<gameplay::UIManager>();
  // Pop-ups hang from the top edge like the level label, so a landscape window keeps them on
  // screen.
  const engine::Vector2 top{0.5f, 1}, mid{0.5f, 0.5f};
  hud.levelTxt = &AddText(root, "LevelText", "level 1", 40, top, {0, -60}, {400, 60});
  AddImage(root, "ProgressBarTrack", "BarTrack", top, {0, -120}, {480, 24}).color = {1, 1, 1, 0.35f};
  auto& bar = AddImage(root, "ProgressBar", "Bar", top, {0, -120}, {480, 24});
  bar.type = engine::Image::Type::Filled;
  bar.fillMethod = engine::Image::FillMethod::Horizontal;
  bar.fillAmount = 0;
  hud.progressBar = &bar;
  // The prompt stands in the gap between the raised washer and the belt.
  GameObject& prompt =
      AddText(root, "TapToContinue", "Hold to wash, lift for walls", 36, mid, {0, -40}, {640, 80}).gameObject();
  hud.tapToContinue = &prompt;
  // The first game's lessons: a finger pressing beside the prompt, which reads "Hold to wash"
  // then, and "Lift!" over the washer as the first wall comes.
  auto& hints = canvasObject.AddComponent<gameplay::FirstTimeHints>();
  hints.tapPrompt = prompt.GetComponent<engine::Text>();
  auto& hold = engine::RectTransform::Create("HoldHint", &root);
  hold.anchorMin = hold.anchorMax = mid;
  hold.anchoredPosition = {150, -150};
  hold.sizeDelta = {160, 140};
  AddText(hold.transform(), "HoldHintFinger", "\u261D", 110, mid, {0, 0}, {160, 140}).color = {1, 0.95f, 0.8f, 1};
  hold.gameObject().AddComponent<gameplay::Pulse>();
  hints.holdHint = &hold.gameObject();
  auto& lift = AddText(root, "LiftHint", "Lift!", 96, mid, {0, 150}, {500, 130});
  lift.color = {1.0f, 0.85f, 0.2f, 1};
  hints.liftHint = &lift.gameObject();
  // Pop-ups: a row of faces under the progress bar, the streak or spot message below them and
  // the waste warning below that, so none covers the level label, the bar or another pop-up.
  hud.goodEmoji = &AddImage(root, "GoodEmoji", "HappyFace", top, {-170, -225}, {140, 140}).transform();
  hud.sadEmoji = &AddImage(root, "SadEmoji", "SadFace", top, {170, -225}, {140, 140}).transform();
  hud.spotTxt = &AddText(root, "SpotText", gameplay::UIManager::kSpotText, 44, top, {0, -345}, {640, 80});
  hud.dontMissCreamTxt = &AddText(root, "WasteWarning", "Don't waste the soap!", 44, top, {0, -425}, {640, 80});
  hud.washerTxt = &AddText(root, "WasherFeedback", "", 48, {0, 0}, {0, 0}, {240, 70});
  hud.goodSprites = {{"HappyFace", "", {140, 140}}, {"GrinFace", "", {140, 140}}, {"SparkleFace", "", {140, 140}}};
  hud.sadSprites = {{"SadFace", "", {140, 140}}, {"GrumpyFace", "", {140, 140}}};

  // The level-end statistics, laid out for the kit's level-end card, which takes them in
  // (scenes/KitPanels.cpp): the cleanliness gauge, the cleanliness bar and the stars counter.
  auto& stats = engine::RectTransform::Create("LevelStats", &root);
  hud.levelStats = &stats.gameObject();
  stats.sizeDelta = {600, 600};
  auto& gauge = AddImage(stats.transform(), "CleanlinessGauge", "Circle", mid, {-170, 40}, {170, 170});
  gauge.color = {1.0f, 0.82f, 0.2f, 1};
  gauge.type = engine::Image::Type::Filled;
  gauge.fillMethod = engine::Image::FillMethod::Radial360;
  gauge.fillAmount = 0;
  hud.stars = &gauge;
  AddImage(stats.transform(), "CleanlinessBarTrack", "BarTrack", mid, {0, -95}, {500, 26}).color = {0.76f, 0.79f, 0.86f,
                                                                                                    1};
  auto& cleanBar = AddImage(stats.transform(), "PlateGauge", "Bar", mid, {0, -95}, {500, 26});
  cleanBar.color = {0.22f, 0.74f, 0.45f, 1};
  cleanBar.type = engine::Image::Type::Filled;
  cleanBar.fillMethod = engine::Image::FillMethod::Horizontal;
  cleanBar.fillAmount = 0;
  hud.plate = &cleanBar;
  auto& counter = AddText(stats.transform(), "StarsCounter", "0 / 0", 34, mid, {120, -190}, {160, 50});
  counter.alignment = engine::TextAnchor::MiddleLeft;
  counter.color = {0.10f, 0.13f, 0.22f, 1};
  hud.cleanlinessTxt = &counter;
  if (engine::LaunchOptions::Current().showFps) {
    // The tuning readout beside the window's frame-time readout.
    auto& debug = AddText(root, "GameplayDebug", "", 20, {0, 0}, {190, 110}, {360, 200});
    debug.alignment = engine::TextAnchor::LowerLeft;
    canvasObject.AddComponent<gameplay::GameplayDebugView>().text = &debug;
  }
  return canvasObject;
}

}  // namespace

// --- [scene] -------------------------------------------------------------------------------

KitPanelsSetup BuildGameplayContent() {
  // First, so the spawner subscribes to the kit's rewarded video as it is enabled.
  PelkoInteractive::Tessaly::InstallKitGameplayHost();
  GameObject& camera = GameObject::Create("Main Camera");
  camera.tag = "MainCamera";
  camera.transform().SetLocalRotation(engine::Euler(L::kCameraPitch, 0, 0));
  auto& cam = camera.AddComponent<engine::Camera>();
  cam.fieldOfView = L::kCameraFieldOfView;
  auto& fitter = camera.AddComponent<gameplay::CameraFitter>();
  fitter.beltHalfSpan = L::kBeltHalfSpan;
  fitter.beltTop = L::kSlabCenter.y + L::kSlabSize.y * 0.5f;
  fitter.beltBottom = L::kSlabCenter.y - L::kSlabSize.y * 0.5f;
  fitter.beltDepth = L::kSlabSize.z;
  const float washerTop = L::kWasherRest.y + L::kWasherTop;
  fitter.keepInView = {{0, fitter.beltBottom, -L::kSlabSize.z * 0.5f},
                       {0, washerTop, -L::kSlabSize.z * 0.5f},
                       {0, washerTop, L::kSlabSize.z * 0.5f}};
  fitter.bandBottom = L::kViewBandBottom;
  fitter.bandTop = L::kViewBandTop;
  fitter.Fit();
  // As many as the view needs, no more: a platform laid beyond the view is never seen, so it
  // would never be recycled and would ride on for ever.
  const int startPlatforms = fitter.PlatformsNeeded(1.0f);
  fitter.linePlatforms = startPlatforms;

  auto sky = std::make_shared<engine::Material>("Sky", engine::ShaderKind::Sky);
  sky->SetColor("_Color1", {0.55f, 0.8f, 0.95f, 1});
  // Still blue at the bottom, where the belt runs: white porcelain stands out against it.
  sky->SetColor("_Color2", {0.72f, 0.86f, 0.97f, 1});
  SetUpKitchenRoom(*sky);
  engine::World::Current().visibility().skybox = sky;
  auto& theme = GameObject::Create("KitchenTheme").AddComponent<KitchenTheme>();
  theme.sky = sky;
  theme.dirt = SharedMaterials().dirt;
  theme.porcelain = SharedMaterials().porcelain;

  SetUpLayers();
  BuildConveyor(startPlatforms);
  gameplay::PlayerController& washer = BuildWasher();
  engine::GameObject* touchArea = nullptr;
  engine::GameObject& hud = BuildHud(washer, touchArea);
  if (engine::LaunchOptions::Current().autoplay) {
    auto& bot = GameObject::Create("Autoplay").AddComponent<gameplay::AutoplayBot>();
    bot.Choose(gameplay::AutoplayBot::ParsePolicy(engine::LaunchOptions::Current().autoplayPolicy)
                   .value_or(gameplay::AutoplayBot::Choice{}));
    bot.touchArea = touchArea;
  }
  KitPanelsSetup setup{
      .washer = &washer.gameObject(), .sky = sky, .hud = &hud, .touchArea = touchArea, .belt = SharedMaterials().belt};
  if (engine::Transform* bubbles = washer.transform().Find("Bubbles"))
    setup.bubbles = bubbles->gameObject().GetComponent<engine::ParticleSystem>();
  return setup;
}

void BuildGamePlayScene() {
  // The kit's panels take the HUD and the touch area into the gameplay panel.
  BuildKitPanels(BuildGameplayContent());
  AddKitAutoplay();
}

}  // namespace scenes
