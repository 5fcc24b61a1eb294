// DesktopServicePump: runs the desktop services' per-frame work (due notifications) from
// inside the frame loop, on a persistent object that belongs to no scene.
#pragma once
#include <functional>

#include "engine/Behaviour.h"

namespace puka {

class DesktopServicePump final : public Behaviour {
public:
    /// Cleared by the owner before it goes away; the object may outlive it until the engine ends.
    std::function<void()> tick;
    void update() override {
        if (tick) tick();
    }
};

}  // namespace puka
