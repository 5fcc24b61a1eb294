// Panel: a UI object shown or hidden as a whole, with a short pop-in when it opens and a
// fade-out when it closes. A closed panel is hidden at once (it takes no touches and its
// behaviours stop); only its picture lingers while it fades.
#pragma once
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace puka {

class Panel final : public Behaviour {
public:
    float popSeconds = 0.15f;  // unscaled, so panels also pop while the game is paused
    float popFrom = 0.9f;      // starting scale of the pop
    /// The button Esc / B presses to close this panel; when unset, a button of the panel marked
    /// as its way out (`Button::closes`).
    Button* closeButton = nullptr;

    void show() { gameObject().setActive(true); }
    void hide() { gameObject().setActive(false); }
    void toggle() { gameObject().setActive(!gameObject().activeSelf()); }
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    /// How far the closing fade has gone at real time `now`: 0 just closed, 1 gone (and 1 for
    /// a panel that is shown or was never closed).
    [[nodiscard]] float closing(double now) const;

private:
    Vec2 baseScale_{1, 1};
    float clock_ = -1;  // < 0: not popping
    double closedAt_ = -1;  // unscaled time of the last close; < 0: none to fade
};

}  // namespace puka
