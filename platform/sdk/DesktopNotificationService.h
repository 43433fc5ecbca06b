#pragma once
// Local notifications on the desktop. The scheduled reminders are kept in "notifications.json"
// in the persistent data folder, rewritten atomically on every change, so they outlive the
// process as a device's would. While the game runs, Tick() (once a frame, from the scene's
// notification view) delivers the reminders whose time has come: each is shown (the view
// draws it as an in-game toast) and raised as received; a repeating one moves on to its next
// time. A reminder whose time came while the game was closed is the notification the game
// was launched with: the first Tick raises it as such.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/NotificationService.h"

namespace sdk {

class DesktopNotificationService final : public NotificationService {
 public:
  static constexpr const char* kFileName = "notifications.json";
  static constexpr std::size_t kMaxFileBytes = 1 << 20;  // as every other data file

  struct Scheduled {
    std::string id;
    LocalNotification notification;
    std::int64_t nextFire = 0;  // the next time it is shown
  };

  // Reads the file of the persistent data folder (missing or unreadable: nothing scheduled).
  // clock gives the time in seconds since 1970 (the system clock when empty).
  explicit DesktopNotificationService(std::function<std::int64_t()> clock = {});

  std::int64_t Now() const override;
  void CancelAllLocalNotifications() override;
  void ClearNotifications() override;
  void RegisterNotificationTypes(std::int32_t kinds) override;
  std::string ScheduleLocalNotification(const LocalNotification& notification) override;

  // Delivers what is due now (see the header comment).
  void Tick();

  const std::vector<Scheduled>& scheduled() const { return scheduled_; }
  // Shown and not yet cleared, oldest first.
  const std::vector<LocalNotification>& shown() const { return shown_; }
  std::int32_t registeredKinds() const { return kinds_; }
  // Raised when a notification is shown or the shown ones are cleared.
  engine::Event<> changed;

  // The time after `after` at which a notification first fired at `first` fires next, or
  // nullopt for one that does not repeat.
  static std::optional<std::int64_t> NextFire(std::int64_t first, std::int64_t after, RepeatInterval interval);

 private:
  std::function<std::int64_t()> clock_;
  std::vector<Scheduled> scheduled_;
  std::vector<LocalNotification> shown_;
  std::optional<LocalNotification> launchedWith_;
  std::int32_t kinds_ = 0;
  std::uint64_t nextId_ = 1;

  void Load();
  void Save() const;
  // Moves every reminder due at now on to its next time (or drops it); returns those due.
  std::vector<LocalNotification> TakeDue(std::int64_t now);
};

// The current implementation when it is the desktop one, else null.
DesktopNotificationService* DesktopNotifications();

}  // namespace sdk
