/*
 * Turns a notice kind into the matching energy or heart call of the notification object. Both
 * functions look that object up again on each call, so no pointer to it is kept between calls.
 */
#include "timed/FullNotice.h"

#include "services/notifController.h"

namespace puka {

void scheduleFullNotice(FullNoticeKind kind, double delaySeconds) {
    notifController* n = notifController::_instance.get();
    if (!n) return;
    if (kind == FullNoticeKind::Energy) n->scheduleEnergyFull(delaySeconds);
    else n->scheduleHeartFull(delaySeconds);
}

void cancelFullNotice(FullNoticeKind kind) {
    notifController* n = notifController::_instance.get();
    if (!n) return;
    if (kind == FullNoticeKind::Energy) n->cancelEnergyFull();
    else n->cancelHeartFull();
}

}  // namespace puka
