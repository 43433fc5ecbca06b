#pragma once
// The event vocabulary of the analytics bridge: what the mediation controller forwards from the
// game, the kit and the house-ad views.
#include <string>

#include "common/SharedTypes.h"

namespace PelkoInteractive::Strova {

class IAnalyticsBase {
 public:
  virtual ~IAnalyticsBase() = default;
  virtual void InitializeAnalytics() = 0;
};

class ISceneEvents {
 public:
  virtual ~ISceneEvents() = default;
  virtual void SceneLoadEvent(const std::string& LevelName) = 0;
  virtual void SceneLoadEvent(const std::string& LevelName, int LevelIndex) = 0;
};

class ILevelEvents {
 public:
  virtual ~ILevelEvents() = default;
  virtual void LevelStartEvent(const std::string& LevelIndex) = 0;
  virtual void LevelWinEvent(const std::string& LevelIndex) = 0;
  virtual void LevelFailedEvent(const std::string& LevelIndex) = 0;
};

class ICrossPromoEvents {
 public:
  virtual ~ICrossPromoEvents() = default;
  virtual void CrossPromoAdDisplayed(Shared::AdTypes adType, const std::string& ApplicationName) = 0;
  virtual void CrossPromoAdClicked(Shared::AdTypes adType, const std::string& ApplicationName) = 0;
};

}  // namespace PelkoInteractive::Strova
