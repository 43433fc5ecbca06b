#pragma once
// The gameplay part of the real "GamePlay" scene content in a fresh world, stepped at 60 frames a
// second, with the trace lines it emits collected. Presses go through the touch area, as a player's
// do.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gameplay/DishPainter.h"
#include "gameplay/ObjectPool.h"
#include "gameplay/PlatformData.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Spawner.h"
#include "gameplay/UIManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Trace.h"
#include "platform/engine/World.h"
#include "scenes/GameplayContent.h"

namespace gptest {

// A preferences store of the test's own (a scratch folder), never the player's: the scene's
// first-game hints keep their state there.
struct ScratchPrefs {
  std::filesystem::path folder;
  ScratchPrefs() {
    std::string pattern = (std::filesystem::temp_directory_path() / "suds-gameplay-XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder = pattern;
    engine::Application::SetPersistentDataPath(folder);
    engine::PlayerPrefs::Reload();
  }
  ~ScratchPrefs() {
    engine::Application::SetPersistentDataPath({});
    engine::PlayerPrefs::Reload();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

struct GameplayScene : ::testing::Test {
  static constexpr double kStep = 1.0 / 60;
  ScratchPrefs prefs;
  engine::World world;
  std::vector<engine::Trace::Fields> trace;
  int listener = 0;
  gameplay::Spawner* spawner = nullptr;
  gameplay::PlayerController* washer = nullptr;
  gameplay::UIManager* hud = nullptr;
  gameplay::ObjectPooler* pooler = nullptr;

  GameplayScene() {
    engine::Debug::SetEcho(false);
    engine::Random::InitState(7);
    engine::Screen::SetSize(720, 1280);
    listener = engine::Trace::AddListener([this](const engine::Trace::Fields& l) { trace.push_back(l); });
    world.Build([] { scenes::BuildGameplayContent(); });
    spawner = gameplay::Spawner::Instance();
    washer = gameplay::PlayerController::Instance();
    hud = gameplay::UIManager::Instance();
    pooler = gameplay::ObjectPooler::Instance();
    Step(2);  // the line is laid in the first frame; the zone sees its plate in the second
  }
  ~GameplayScene() override { engine::Trace::RemoveListener(listener); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kStep);
  }
  void Seconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }
  // Steps until pred holds (checked after each frame); false after maxSeconds.
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
      Step();
      if (pred()) return true;
    }
    return false;
  }
  void Touch(bool down) {
    const engine::Vector2 centre{360, 640};
    engine::Input::Push({down ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Up, centre});
    Step();
  }
  void Press() { Touch(true); }
  void Release() { Touch(false); }

  std::vector<engine::Trace::Fields> Lines(const std::string& kind) const {
    std::vector<engine::Trace::Fields> out;
    for (const auto& l : trace)
      if (l["kind"] == kind) out.push_back(l);
    return out;
  }
  int Popups(const std::string& name) const {
    int n = 0;
    for (const auto& l : Lines("popup")) n += l["name"] == name;
    return n;
  }

  // Active platforms, front (largest X) first.
  std::vector<gameplay::PlatformData*> Platforms() const {
    std::vector<gameplay::PlatformData*> out;
    for (const auto& ref : pooler->FindPool("Platform")->objectsInPool)
      if (ref && ref->activeInHierarchy()) out.push_back(ref->GetComponent<gameplay::PlatformData>());
    std::sort(out.begin(), out.end(),
              [](auto* a, auto* b) { return a->transform().localPosition().x > b->transform().localPosition().x; });
    return out;
  }
  // The plate platform nearest upstream of x (its centre below x), or null.
  gameplay::PlatformData* NextPlateBefore(float x) const {
    gameplay::PlatformData* best = nullptr;
    for (auto* p : Platforms())
      if (p->HasPlate() && p->transform().localPosition().x < x) {
        best = p;
        break;
      }
    return best;
  }
  float X(const gameplay::PlatformData* p) const { return p->transform().localPosition().x; }
};

}  // namespace gptest
