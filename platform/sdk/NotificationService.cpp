/*
 * Binds the process-wide notification service to CurrentSdk with DesktopNotificationService as the
 * desktop type; the three functions forward to that holder, ownership moving in through
 * SetNotifications.
 */
#include "platform/sdk/NotificationService.h"

#include "platform/sdk/CurrentSdk.h"
#include "platform/sdk/DesktopNotificationService.h"

namespace sdk {

using Current = CurrentSdk<NotificationService, DesktopNotificationService>;

NotificationService& Notifications() { return Current::Get(); }
void SetNotifications(std::unique_ptr<NotificationService> impl) { Current::Set(std::move(impl)); }
DesktopNotificationService* DesktopNotifications() { return Current::GetDesktop(); }

}  // namespace sdk
