// HitFeedback: what a heart lost to an obstacle looks like. The cat flashes red and blinks,
// the view is knocked (unless the player asked for reduced motion) and the heart counter pulses.
#pragma once
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Sprites.h"
#include "world/CameraFollow.h"

namespace puka {

class HitFeedback final : public Behaviour {
public:
    CameraFollow* view = nullptr;           // knocked by a hit; none: no knock
    std::vector<GameObject*> heartCounter;  // HUD objects that pulse

    void awake() override;
    void update() override;

    /// Starts the feedback of one hit; a hit during the blink starts it over.
    void hit();
    [[nodiscard]] bool showing() const { return left_ > 0; }

private:
    void restore();

    SpriteRenderer* sprite_ = nullptr;
    Color color_;                 // the cat's own tint, put back when the blink ends
    std::vector<Vec2> heartScale_;
    float left_ = 0;              // s of game time
};

}  // namespace puka
