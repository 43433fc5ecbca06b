#pragma once
// The device's local notifications: reminders scheduled for a time (and repeated), cancelled,
// and cleared from the screen once shown, with the events the device raises about them. One
// implementation is current for the process; the desktop one (DesktopNotificationService.h) is
// installed until a test sets another. Main thread only; events arrive in a later frame.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Event.h"

namespace sdk {

// How often a notification repeats after its first firing.
enum class RepeatInterval : std::int32_t { None = 0, Minute = 1, Hour = 2, Day = 3, Week = 4, Month = 5, Year = 6 };

// Kinds of notification the game asks permission for, combined as flags.
enum NotificationKind : std::int32_t { Badge = 1, Sound = 2, Alert = 4 };

// One local notification, as the game hands it to the device.
struct LocalNotification {
  std::string alertBody;
  std::int64_t fireDate = 0;  // seconds since 1970-01-01 UTC on the device's clock
  RepeatInterval repeatInterval = RepeatInterval::None;
  std::map<std::string, std::string> userInfo;
  std::string soundName;
  struct {
    bool hasAction = false;
    std::string alertAction;
  } ios;
  struct {
    std::string contentTitle;
    std::string tickerText;
    std::string largeIcon;
  } android;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;

  // The device's clock, in seconds since 1970-01-01 UTC (what fire dates are measured on).
  virtual std::int64_t Now() const = 0;
  virtual void CancelAllLocalNotifications() = 0;
  // Removes the notifications already shown.
  virtual void ClearNotifications() = 0;
  // Asks for the kinds (NotificationKind flags).
  virtual void RegisterNotificationTypes(std::int32_t kinds) = 0;
  // Schedules notification; returns the identifier the device gave it.
  virtual std::string ScheduleLocalNotification(const LocalNotification& notification) = 0;

  // Raised when registering for remote notifications ends: the device token, the error text.
  engine::Event<std::string, std::string> onDidFinishRegisterForRemoteNotification;
  // Raised when the game was started by a local or remote notification.
  engine::Event<LocalNotification> onDidLaunchWithLocalNotification;
  engine::Event<std::string> onDidLaunchWithRemoteNotification;
  // Raised when a notification arrives while the game runs.
  engine::Event<LocalNotification> onDidReceiveLocalNotification;
  engine::Event<std::string> onDidReceiveRemoteNotification;
};

// The current implementation (the desktop one unless replaced).
NotificationService& Notifications();
// Installs impl as current; null puts a fresh desktop implementation back (which reads its
// file again: a new start of the game, as far as notifications go).
void SetNotifications(std::unique_ptr<NotificationService> impl);

}  // namespace sdk
