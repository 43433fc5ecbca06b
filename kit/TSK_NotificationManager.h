#pragma once
// Brings players back: at every start of the game it cancels the reminders the previous run
// scheduled and schedules one new one, a random line of Messages, to fire TimeValue hours later
// and then every hour; it also logs the device's notification events. One persistent manager:
// the first one created registers and survives scene loads, a later copy removes its object.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/sdk/NotificationService.h"

namespace PelkoInteractive::Tessaly {

class TSK_NotificationManager : public engine::Component {
 public:
  // The registered manager, or null.
  static TSK_NotificationManager* Instance();

  std::int32_t TimeValue = 0;                                // hours from the start to the reminder
  sdk::RepeatInterval Interval = sdk::RepeatInterval::None;  // set to hourly at start
  std::string Title;                  // the reminder's title (Android); UpdateTitleValue() sets the product name
  std::vector<std::string> Messages;  // reminder texts, one picked at random; at least one

  // Title = the application's product name.
  void UpdateTitleValue();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  bool subscribed_ = false;
  void CancelAllLocalNotifications();
  void InitNotificationManager();
  void ScheduleNotification();
  sdk::LocalNotification CreateNotification(std::int64_t _fireAfterSec, sdk::RepeatInterval repeatInterval);
  std::string ScheduleLocalNotification(const sdk::LocalNotification& notification);

  void DidFinishRegisterForRemoteNotification(std::string deviceToken, std::string error);
  void DidLaunchWithLocalNotification(sdk::LocalNotification notification);
  void DidLaunchWithRemoteNotification(std::string payload);
  void DidReceiveLocalNotification(sdk::LocalNotification notification);
  void DidReceiveRemoteNotification(std::string payload);
};

}  // namespace PelkoInteractive::Tessaly
