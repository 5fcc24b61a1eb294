// Obstacle placement: places one obstacle drawn from its templates when the spawner starts.
#pragma once
#include <vector>

#include "engine/Behaviour.h"

namespace puka {

class SpawnObs final : public Behaviour {
public:
    GameObject* clonePos = nullptr;         // where the obstacle goes
    std::vector<TemplateRef> clonePrefabs;  // obstacle templates to draw from
    int randomObs1 = 0;                     // index drawn

    void start() override;
    /// Places one obstacle under the chunk, so it is removed with it.
    void spawn1();
};

}  // namespace puka
