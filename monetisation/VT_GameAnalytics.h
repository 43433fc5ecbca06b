#pragma once
// The analytics bridge: turns the kit's scene, level and house-ad events into progression and
// design events of the analytics SDK, and writes each to the monetisation log. The mediation
// controller attaches it at the end of every start-up pass and forwards the events to it.
#include <string>

#include "monetisation/AnalyticsEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
struct Template;
}

namespace PelkoInteractive::Strova {

class VT_GameAnalytics : public engine::Component,
                         public IAnalyticsBase,
                         public ISceneEvents,
                         public ILevelEvents,
                         public ICrossPromoEvents {
 public:
  // Resource path of the analytics SDK's configuration template.
  static constexpr const char* kConfigurationTemplate = "GameAnalytics/GameAnalytics";

  // The configuration template, once InitializeAnalytics has loaded it.
  const engine::Template* GAPrefab = nullptr;

  // Puts the configuration object under this component's object and starts the SDK. Without
  // the template it logs an error and leaves the SDK unstarted; the game goes on.
  void InitializeAnalytics() override;
  void SceneLoadEvent(const std::string& LevelName) override;
  void SceneLoadEvent(const std::string& LevelName, int LevelIndex) override;
  void LevelStartEvent(const std::string& LevelIndex) override;
  void LevelWinEvent(const std::string& LevelIndex) override;
  void LevelFailedEvent(const std::string& LevelIndex) override;
  // Design events "PelkoAds:<Displayed|Clicked>:<platform>:<ad type>:<application name>"; the
  // name is passed on unchanged, colons included.
  void CrossPromoAdDisplayed(Shared::AdTypes adType, const std::string& ApplicationName) override;
  void CrossPromoAdClicked(Shared::AdTypes adType, const std::string& ApplicationName) override;

 private:
  void CrossPromoEvent(const char* action, Shared::AdTypes adType, const std::string& ApplicationName);
};

}  // namespace PelkoInteractive::Strova
