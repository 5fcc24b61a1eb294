// Destructible obstacle: a missile touching it leaves an explosion and removes the obstacle.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Physics.h"

namespace puka {

class destroyObs final : public Behaviour {
public:
    TemplateRef ledakanPrefabs;        // explosion effect
    GameObject* posLedakan = nullptr;  // where the explosion appears, and how it is turned

    void onTriggerEnter(Collider2D& other) override;
};

}  // namespace puka
