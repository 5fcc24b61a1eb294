/*
 * Registers by name the fields of the diamond fly-in; movement and crediting come unchanged from
 * CounterFlyIn.
 */
#include "world/CollectedD.h"

namespace puka {

PUKA_REGISTER(CollectedD) {
    t.field("speed", &CollectedD::speed)
        .field("target", &CollectedD::target)
        .field("coinPrefabs", &CollectedD::coinPrefabs)
        .field("cam", &CollectedD::cam);
}

}  // namespace puka
