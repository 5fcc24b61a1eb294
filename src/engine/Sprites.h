// World-space pictures and their frame animation.
#pragma once
#include <vector>

#include "engine/Assets.h"
#include "engine/Behaviour.h"

namespace puka {

class SpriteRenderer final : public Component {
public:
    Sprite sprite;
    Color color;
    Vec2 size{1, 1};  // world units, before the object's scale
    bool flipX = false;
    int sortingOrder = 0;  // higher draws later (on top)
};

/// Cycles the sprite of the object's SpriteRenderer through `frames` at `fps` (game time).
class SpriteAnimation final : public Behaviour {
public:
    std::vector<Sprite> frames;
    float fps = 10;
    bool playing = true;
    void update() override;

private:
    float clock_ = 0;
};

}  // namespace puka
