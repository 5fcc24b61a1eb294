// An air-support missile bursts where it meets the ground: it leaves an explosion at the ground
// line and is gone, instead of flying on through the dirt until its life runs out.
#pragma once
#include "engine/Behaviour.h"
#include "engine/Physics.h"

namespace puka {

class MissileBurst final : public Behaviour {
public:
    TemplateRef explosion;  // the burst's effect

    void onTriggerEnter(Collider2D& other) override;

private:
    bool burst_ = false;  // two ground pieces touched in one step burst it once
};

}  // namespace puka
