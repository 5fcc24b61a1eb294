/*
 * Sets up the shared regeneration timer for the profile's energy, with its own store keys and with
 * the count read from the store at start.
 */
#include "timed/EnergyTimer.h"

#include "profile/Profile.h"

namespace puka {

PUKA_REGISTER(EnergyTimer) {
    t.field("textTimer", &EnergyTimer::textTimer).field("maxEnergy", &EnergyTimer::maxCount)
        .field("restoreDuration", &EnergyTimer::restoreDuration).field("restoring", &EnergyTimer::restoring)
        .field("cekNotif", &EnergyTimer::cekNotif);
}

EnergyTimer::EnergyTimer()
    : RegenTimer({"nextEnergyTime", "lastAddedTime", true, &Profile::energy, FullNoticeKind::Energy}) {}

}  // namespace puka
