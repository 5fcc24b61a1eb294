/*
 * Places one drawn obstacle at the marker when the object starts, using the shared helpers of
 * Spawning.
 */
#include "world/SpawnObs.h"

#include "engine/Engine.h"
#include "world/Spawning.h"

namespace puka {

PUKA_REGISTER(SpawnObs) {
    t.field("clonePos", &SpawnObs::clonePos)
        .field("clonePrefabs", &SpawnObs::clonePrefabs)
        .field("randomObs1", &SpawnObs::randomObs1);
    t.method("spawn1", &SpawnObs::spawn1);
}

void SpawnObs::start() { spawn1(); }

void SpawnObs::spawn1() {
    const std::string who = "SpawnObs on \"" + gameObject().name + "\"";
    Vec3 at;
    // Without a marker it stops before the draw, so randomObs1 keeps its value.
    if (!world::markerPosition(engine(), clonePos, at, who)) return;
    world::spawnOneOf(engine(), clonePrefabs, randomObs1, at, 0, gameObject().parent(), who);
}

}  // namespace puka
