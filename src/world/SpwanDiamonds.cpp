/*
 * Places two diamond groups at start, at markers 0 and 1, through world::placeGroup. Both are
 * turned like marker 0, so losing that marker stops both, while losing marker 1 costs only the
 * second.
 */
#include "world/SpwanDiamonds.h"

#include "engine/Engine.h"
#include "world/Spawning.h"

namespace puka {

PUKA_REGISTER(SpwanDiamonds) {
    t.field("clonePos", &SpwanDiamonds::clonePos)
        .field("clonePrefabs", &SpwanDiamonds::clonePrefabs)
        .field("randomCoin1", &SpwanDiamonds::randomCoin1)
        .field("randomCoin2", &SpwanDiamonds::randomCoin2);
    t.method("spawn1", &SpwanDiamonds::spawn1).method("spawn2", &SpwanDiamonds::spawn2);
}

void SpwanDiamonds::start() {
    spawn1();
    spawn2();
}

void SpwanDiamonds::spawn1() {
    world::placeGroup(engine(), clonePos, 0, clonePrefabs, randomCoin1, gameObject().parent(),
                      "SpwanDiamonds on \"" + gameObject().name + "\"");
}

void SpwanDiamonds::spawn2() {
    // A separate draw, so it may repeat the first group's template.
    world::placeGroup(engine(), clonePos, 1, clonePrefabs, randomCoin2, gameObject().parent(),
                      "SpwanDiamonds on \"" + gameObject().name + "\"");
}

}  // namespace puka
