// Background scroll: moves a layer left at a steady speed of game time and snaps it back
// every `scrollOffset` units, which is seamless when the artwork repeats at that length.
#pragma once
#include "engine/Behaviour.h"

namespace puka {

class BackgroundMoveScript final : public Behaviour {
public:
    float scrollSpeed = 1.0f;  // world units per second of game time; negative scrolls right
    float scrollOffset = 0;    // wrap length, world units
    Vec2 startPos;             // the layer's place when the scene starts
    float newPos = 0;          // current shift, in [0, scrollOffset)

    void start() override;
    void update() override;

private:
    bool validOffset_ = true;
};

}  // namespace puka
