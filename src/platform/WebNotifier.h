// Reminders in the browser: a system notification through the Notification API once the
// player has allowed it (the page asks at the first click or key); otherwise the caller shows
// its in-game banner.
#pragma once
#include "platform/DesktopNotifications.h"

namespace puka {

/// Shows a notification when the browser allows it; false (banner instead) when it does not.
DesktopNotifications::SystemNotifier webNotifier();

}  // namespace puka
