#include "timed/HeartTimer.h"

#include "profile/Profile.h"

namespace puka {

PUKA_REGISTER(HeartTimer) {
    t.field("textTimer", &HeartTimer::textTimer).field("maxHeart", &HeartTimer::maxCount)
        .field("restoreDuration", &HeartTimer::restoreDuration).field("restoring", &HeartTimer::restoring)
        .field("cekNotif", &HeartTimer::cekNotif);
}

// Hearts are loaded with the whole profile by the menu, so this timer reads no count.
HeartTimer::HeartTimer()
    : RegenTimer({"nextHeartTime", "lastAddedTimeHeart", false, &Profile::heart, FullNoticeKind::Heart}) {}

}  // namespace puka
