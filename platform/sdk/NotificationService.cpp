#include "platform/sdk/NotificationService.h"

#include "platform/sdk/DesktopNotificationService.h"

namespace sdk {

namespace {
std::unique_ptr<NotificationService>& Current() {
  static std::unique_ptr<NotificationService> current;
  return current;
}
}  // namespace

NotificationService& Notifications() {
  auto& c = Current();
  if (!c) c = std::make_unique<DesktopNotificationService>();
  return *c;
}

void SetNotifications(std::unique_ptr<NotificationService> impl) {
  Current() = impl ? std::move(impl) : std::make_unique<DesktopNotificationService>();
}

}  // namespace sdk
