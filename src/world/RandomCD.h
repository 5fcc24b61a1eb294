// Coins-or-diamonds slot: shows either its coin group or its diamond group (diamonds 1 in 4).
#pragma once
#include "engine/Behaviour.h"

namespace puka {

class RandomCD final : public Behaviour {
public:
    GameObject* coins = nullptr;
    GameObject* diamonds = nullptr;
    int dataRan = 0;  // the number drawn, 1..4

    void start() override;
};

}  // namespace puka
