/*
 * Replaces old reminders with a fresh one on start and writes notification events to the log.
 * Awake claims the single persistent slot, and OnEnable and Start do nothing for a manager that
 * did not get it. Start clears, registers the notification types and schedules;
 * ScheduleNotification builds the reminder through CreateNotification and passes it to the
 * service. OnDisable undoes the subscriptions OnEnable made.
 */
#include "kit/TSK_NotificationManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PersistentInstance.h"
#include "platform/engine/Random.h"

namespace PelkoInteractive::Tessaly {

namespace {
using Persistent = engine::PersistentInstance<TSK_NotificationManager>;
}  // namespace

TSK_NotificationManager* TSK_NotificationManager::Instance() { return Persistent::Get(); }

void TSK_NotificationManager::UpdateTitleValue() { Title = engine::Application::productName(); }

void TSK_NotificationManager::Awake() { Persistent::Claim(*this); }

void TSK_NotificationManager::OnEnable() {
  if (Instance() != this) return;  // a later copy, on its way out
  sdk::NotificationService& n = sdk::Notifications();
  n.onDidFinishRegisterForRemoteNotification.Add(this,
                                                 &TSK_NotificationManager::DidFinishRegisterForRemoteNotification);
  n.onDidLaunchWithLocalNotification.Add(this, &TSK_NotificationManager::DidLaunchWithLocalNotification);
  n.onDidLaunchWithRemoteNotification.Add(this, &TSK_NotificationManager::DidLaunchWithRemoteNotification);
  n.onDidReceiveLocalNotification.Add(this, &TSK_NotificationManager::DidReceiveLocalNotification);
  n.onDidReceiveRemoteNotification.Add(this, &TSK_NotificationManager::DidReceiveRemoteNotification);
  // Records that this object holds subscriptions, so that OnDisable on a rejected copy leaves the
  // service alone.
  subscribed_ = true;
}

void TSK_NotificationManager::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  // Each handler added in OnEnable needs its matching Remove here; one left out would stay
  // subscribed while the manager is disabled.
  sdk::NotificationService& n = sdk::Notifications();
  n.onDidFinishRegisterForRemoteNotification.Remove(this,
                                                    &TSK_NotificationManager::DidFinishRegisterForRemoteNotification);
  n.onDidLaunchWithLocalNotification.Remove(this, &TSK_NotificationManager::DidLaunchWithLocalNotification);
  n.onDidLaunchWithRemoteNotification.Remove(this, &TSK_NotificationManager::DidLaunchWithRemoteNotification);
  n.onDidReceiveLocalNotification.Remove(this, &TSK_NotificationManager::DidReceiveLocalNotification);
  n.onDidReceiveRemoteNotification.Remove(this, &TSK_NotificationManager::DidReceiveRemoteNotification);
}

void TSK_NotificationManager::Start() {
  if (Instance() != this) return;
  // Cancelling has to precede scheduling, or it would take away the new reminder too. Interval is
  // set before ScheduleNotification reads it, replacing any value given earlier.
  CancelAllLocalNotifications();
  Interval = sdk::RepeatInterval::Hour;
  InitNotificationManager();
  ScheduleNotification();
}

void TSK_NotificationManager::CancelAllLocalNotifications() {
  sdk::Notifications().CancelAllLocalNotifications();
  sdk::Notifications().ClearNotifications();
}

void TSK_NotificationManager::InitNotificationManager() {
  sdk::Notifications().RegisterNotificationTypes(sdk::Badge | sdk::Sound | sdk::Alert);
}

void TSK_NotificationManager::ScheduleNotification() {
  // Hours to seconds: TimeValue 24 gives 86,400. The cast comes before the multiplication because
  // 600,000 hours would already pass the 32-bit limit.
  const std::int64_t delay = static_cast<std::int64_t>(TimeValue) * 3600;
  // With no text there is nothing to pick, so the method stops here; Start has already cancelled
  // the old reminders by then.
  if (Messages.empty()) {
    engine::Debug::LogError(
        "TSK_NotificationManager.Messages is empty: no reminder is scheduled (give it at least "
        "one text)");
    return;
  }
  ScheduleLocalNotification(CreateNotification(delay, Interval));
}

sdk::LocalNotification TSK_NotificationManager::CreateNotification(std::int64_t _fireAfterSec,
                                                                   sdk::RepeatInterval repeatInterval) {
  // Needs a non-empty Messages, which ScheduleNotification checks, and a Range whose upper bound
  // is excluded: three texts must give 0 to 2.
  const std::string& message = Messages[engine::Random::Range(0, static_cast<int>(Messages.size()))];
  sdk::LocalNotification n;
  n.alertBody = message;
  // The first firing, counted in seconds from the service's own clock; with TimeValue 0 that is
  // the current moment.
  n.fireDate = sdk::Notifications().Now() + _fireAfterSec;
  n.repeatInterval = repeatInterval;
  n.userInfo = {{"data", "custom data"}};
  n.soundName = "Notification.mp3";
  n.ios.hasAction = true;
  n.ios.alertAction = "alert action";
  n.android.contentTitle = Title;
  n.android.tickerText = message;
  n.android.largeIcon = "Icon.png";
  return n;
}

std::string TSK_NotificationManager::ScheduleLocalNotification(const sdk::LocalNotification& notification) {
  return sdk::Notifications().ScheduleLocalNotification(notification);
}

// The device token is left unnamed and unlogged; the line is written with the error text even when
// that is empty.
void TSK_NotificationManager::DidFinishRegisterForRemoteNotification(std::string, std::string error) {
  engine::Debug::Log("Request to register for remote notification finished. Error = " + error + ".");
}
void TSK_NotificationManager::DidLaunchWithLocalNotification(sdk::LocalNotification) {
  engine::Debug::Log("Application did launch with local notification.");
}
void TSK_NotificationManager::DidLaunchWithRemoteNotification(std::string) {
  engine::Debug::Log("Application did launch with remote notification.");
}
void TSK_NotificationManager::DidReceiveLocalNotification(sdk::LocalNotification) {
  engine::Debug::Log("Application received local notification.");
}
void TSK_NotificationManager::DidReceiveRemoteNotification(std::string) {
  engine::Debug::Log("Application received remote notification.");
}

}  // namespace PelkoInteractive::Tessaly
