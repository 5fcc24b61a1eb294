// Coin groups: places three coin groups drawn from its templates when the spawner starts.
#pragma once
#include <vector>

#include "engine/Behaviour.h"

namespace puka {

class SpwanCoins final : public Behaviour {
public:
    std::vector<GameObject*> clonePos;      // markers, at least three
    std::vector<TemplateRef> clonePrefabs;  // coin-group templates
    int randomCoin1 = 0, randomCoin2 = 0, randomCoin3 = 0;  // indices drawn per group

    void start() override;
    void spawn1();
    void spawn2();
    void spawn3();
};

}  // namespace puka
