/*
 * Registers by name the fields of the coin fly-in, which are all inherited from CounterFlyIn.
 */
#include "world/Collected.h"

namespace puka {

PUKA_REGISTER(Collected) {
    t.field("speed", &Collected::speed)
        .field("target", &Collected::target)
        .field("coinPrefabs", &Collected::coinPrefabs)
        .field("cam", &Collected::cam);
}

}  // namespace puka
