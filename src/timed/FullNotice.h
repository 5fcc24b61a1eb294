// The "full again" reminders of the regeneration timers, through the notification object.
#pragma once

namespace puka {

/// Which notification tells the player that a resource is full again.
enum class FullNoticeKind { Energy, Heart };

/// Replaces the pending reminder of that kind by one due in `delaySeconds`; nothing without a
/// notification object (a scene opened on its own).
void scheduleFullNotice(FullNoticeKind kind, double delaySeconds);
void cancelFullNotice(FullNoticeKind kind);

}  // namespace puka
