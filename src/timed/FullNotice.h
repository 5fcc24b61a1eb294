// The "full again" reminders of the regeneration timers, through the notification object.
#pragma once
#include "timed/RegenTimer.h"

namespace puka {

/// Replaces the pending reminder of that kind by one due in `delaySeconds`; nothing without a
/// notification object (a scene opened on its own).
void scheduleFullNotice(FullNoticeKind kind, double delaySeconds);
void cancelFullNotice(FullNoticeKind kind);

}  // namespace puka
