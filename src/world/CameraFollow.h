// Camera follow: keeps the camera at the offset from the cat it had when the scene started.
// A hit knocks the view for a moment; the knock is drawn around the followed place and never
// changes the offset.
#pragma once
#include "engine/Behaviour.h"

namespace puka {

class CameraFollow final : public Behaviour {
public:
    GameObject* player = nullptr;
    Vec3 offset;  // camera position minus the cat's, all three axes, measured at start

    void start() override;
    void update() override;

    /// A short shake of the view, fading out over kKnockSeconds of game time (a hit). Does
    /// nothing while the player asked for reduced motion.
    void knock();
    [[nodiscard]] bool knocking() const { return knockLeft_ > 0; }

private:
    float knockLeft_ = 0;  // s of game time
};

}  // namespace puka
