/*
 * Places three coin groups at start, at markers 0, 1 and 2, through world::placeGroup. The draws
 * are separate, so groups may repeat a template, and each index is kept in its own field. Marker 0
 * also sets the turn of all three, so without it no group is placed.
 */
#include "world/SpwanCoins.h"

#include "engine/Engine.h"
#include "world/Spawning.h"

namespace puka {

PUKA_REGISTER(SpwanCoins) {
    t.field("clonePos", &SpwanCoins::clonePos)
        .field("clonePrefabs", &SpwanCoins::clonePrefabs)
        .field("randomCoin1", &SpwanCoins::randomCoin1)
        .field("randomCoin2", &SpwanCoins::randomCoin2)
        .field("randomCoin3", &SpwanCoins::randomCoin3);
    t.method("spawn1", &SpwanCoins::spawn1).method("spawn2", &SpwanCoins::spawn2).method("spawn3", &SpwanCoins::spawn3);
}

void SpwanCoins::start() {
    spawn1();
    spawn2();
    spawn3();
}

void SpwanCoins::spawn1() {
    world::placeGroup(engine(), clonePos, 0, clonePrefabs, randomCoin1, gameObject().parent(),
                      "SpwanCoins on \"" + gameObject().name + "\"");
}

void SpwanCoins::spawn2() {
    world::placeGroup(engine(), clonePos, 1, clonePrefabs, randomCoin2, gameObject().parent(),
                      "SpwanCoins on \"" + gameObject().name + "\"");
}

void SpwanCoins::spawn3() {
    // With only two markers this logs "group 3: marker missing", and the first two groups stay.
    world::placeGroup(engine(), clonePos, 2, clonePrefabs, randomCoin3, gameObject().parent(),
                      "SpwanCoins on \"" + gameObject().name + "\"");
}

}  // namespace puka
