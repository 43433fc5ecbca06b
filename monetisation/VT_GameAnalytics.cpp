/*
 * Turns scene, level and house-ad happenings into analytics SDK events, one SDK call per
 * happening, each preceded by a log line. Scene and level calls become progression events with the
 * status Start, Complete or Fail, while both house-ad calls meet in one helper that builds a
 * design event id. InitializeAnalytics has to come first, because it puts the SDK's configuration
 * object into the world and starts the SDK. The event methods keep no state and do not check that
 * this has happened.
 */
#include "monetisation/VT_GameAnalytics.h"

#include "common/EnumText.h"
#include "common/SharedUtils.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/sdk/Analytics.h"

namespace PelkoInteractive::Strova {

using sdk::ProgressionStatus;
using Shared::SharedUtils;

void VT_GameAnalytics::InitializeAnalytics() {
  SharedUtils::ShowMessage_VT("Setting up GameAnalytics !");
  GAPrefab = engine::Resources::LoadTemplate(kConfigurationTemplate);
  if (!GAPrefab) {
    // Returning here keeps Initialize from running without its configuration object. GAPrefab is
    // null in this case.
    SharedUtils::ShowError_VT(std::string("GameAnalytics: the configuration template \"") + kConfigurationTemplate +
                              "\" is missing from the resources; analytics stay off for this run");
    return;
  }
  // The configuration object is created before Initialize, so it already exists when the SDK
  // starts.
  world().Instantiate(*GAPrefab, &transform());
  sdk::AnalyticsSdk().Initialize();
}

void VT_GameAnalytics::SceneLoadEvent(const std::string& LevelName) {
  SharedUtils::ShowMessage_VT("GameAnalytics: Scene Started -> Scene Name : " + LevelName);
  sdk::AnalyticsSdk().AddProgressionEvent(ProgressionStatus::Start, LevelName);
}

void VT_GameAnalytics::SceneLoadEvent(const std::string& LevelName, int LevelIndex) {
  // The index travels as text in a second progression part: scene "Forest" with index 3 is sent as
  // Start, "Forest", "3".
  const std::string level = std::to_string(LevelIndex);
  SharedUtils::ShowMessage_VT("GameAnalytics: Scene Started -> Scene Name : " + LevelName + " | Level : " + level);
  sdk::AnalyticsSdk().AddProgressionEvent(ProgressionStatus::Start, LevelName, level);
}

void VT_GameAnalytics::LevelStartEvent(const std::string& LevelIndex) {
  SharedUtils::ShowMessage_VT("GameAnalytics: Level Start -> Level : " + LevelIndex);
  // This has the same shape as the one-argument scene event, so level "3" and a scene named "3"
  // give the same progression event.
  sdk::AnalyticsSdk().AddProgressionEvent(ProgressionStatus::Start, LevelIndex);
}

void VT_GameAnalytics::LevelWinEvent(const std::string& LevelIndex) {
  SharedUtils::ShowMessage_VT("GameAnalytics: Level Win -> Level : " + LevelIndex);
  sdk::AnalyticsSdk().AddProgressionEvent(ProgressionStatus::Complete, LevelIndex);
}

void VT_GameAnalytics::LevelFailedEvent(const std::string& LevelIndex) {
  SharedUtils::ShowMessage_VT("GameAnalytics: Level Fail -> Level : " + LevelIndex);
  sdk::AnalyticsSdk().AddProgressionEvent(ProgressionStatus::Fail, LevelIndex);
}

void VT_GameAnalytics::CrossPromoEvent(const char* action, Shared::AdTypes adType, const std::string& ApplicationName) {
  // Both enum texts become parts of the event id, so renaming an entry in their tables starts a
  // new id in the statistics.
  const std::string platform = EnumText(SharedUtils::Platform);
  const std::string type = EnumText(adType);
  SharedUtils::ShowMessage_VT("GameAnalytics: PelkoAds [" + type + "] : " + action +
                              " -> Application Name : " + ApplicationName + " Platform: " + platform);
  sdk::AnalyticsSdk().AddDesignEvent(std::string("PelkoAds:") + action + ":" + platform + ":" + type + ":" +
                                     ApplicationName);
}

void VT_GameAnalytics::CrossPromoAdDisplayed(Shared::AdTypes adType, const std::string& ApplicationName) {
  CrossPromoEvent("Displayed", adType, ApplicationName);
}

void VT_GameAnalytics::CrossPromoAdClicked(Shared::AdTypes adType, const std::string& ApplicationName) {
  CrossPromoEvent("Clicked", adType, ApplicationName);
}

}  // namespace PelkoInteractive::Strova
