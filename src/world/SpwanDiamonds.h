// Diamond groups: places two diamond groups drawn from its templates when the spawner starts.
#pragma once
#include <vector>

#include "engine/Behaviour.h"

namespace puka {

class SpwanDiamonds final : public Behaviour {
public:
    std::vector<GameObject*> clonePos;      // markers, at least two
    std::vector<TemplateRef> clonePrefabs;  // diamond-group templates
    int randomCoin1 = 0, randomCoin2 = 0;   // indices drawn per group

    void start() override;
    void spawn1();
    void spawn2();
};

}  // namespace puka
