// Panel: a UI object shown or hidden as a whole, with a short pop-in when it opens.
#pragma once
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace puka {

class Panel final : public Behaviour {
public:
    float popSeconds = 0.15f;  // unscaled, so panels also pop while the game is paused
    float popFrom = 0.9f;      // starting scale of the pop
    /// The button Esc / B presses to close this panel; when unset, a button of the panel whose
    /// operation ends in "Hide".
    Button* closeButton = nullptr;

    void show() { gameObject().setActive(true); }
    void hide() { gameObject().setActive(false); }
    void toggle() { gameObject().setActive(!gameObject().activeSelf()); }
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    Vec2 baseScale_{1, 1};
    float clock_ = -1;  // < 0: not popping
};

}  // namespace puka
