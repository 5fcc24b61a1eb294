// Camera follow: keeps the camera at the offset from the cat it had when the scene started.
#pragma once
#include "engine/Behaviour.h"

namespace puka {

class CameraFollow final : public Behaviour {
public:
    GameObject* player = nullptr;
    Vec3 offset;  // camera position minus the cat's, all three axes, measured at start

    void start() override;
    void update() override;
};

}  // namespace puka
