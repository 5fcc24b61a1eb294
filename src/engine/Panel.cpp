/*
 * Enabling a panel starts a clock that update() advances in unscaled time to grow the object to
 * its full scale. Disabling it stops the clock and stamps the moment from which closing() derives
 * the fade. Both work from the scale captured in awake().
 */
#include "engine/Panel.h"

#include <algorithm>

#include "engine/Engine.h"

namespace puka {

PUKA_REGISTER(Panel) {
    t.field("popSeconds", &Panel::popSeconds).field("popFrom", &Panel::popFrom).field("closeButton", &Panel::closeButton);
    t.method("show", &Panel::show).method("hide", &Panel::hide).method("toggle", &Panel::toggle);
}

void Panel::awake() { baseScale_ = gameObject().transform.localScale; }

void Panel::onEnable() {
    engine().service<FocusNavigator>().panelOpened(engine(), *this);
    // Cleared before the early return, so a panel reopened without a pop also stops reporting a
    // fade.
    closedAt_ = -1;
    if (popSeconds <= 0 || engine().service<Comfort>().reducedMotion) return;
    clock_ = 0;
    gameObject().transform.localScale = baseScale_ * popFrom;
}

void Panel::onDisable() {
    engine().service<FocusNavigator>().panelClosed(*this);
    // Closed in the middle of its pop: it fades from where the pop had got to.
    gameObject().transform.localScale = baseScale_;
    clock_ = -1;
    closedAt_ = popSeconds > 0 && !engine().service<Comfort>().reducedMotion ? engine().time().unscaledTime : -1;
}

float Panel::closing(double now) const {
    if (closedAt_ < 0 || popSeconds <= 0) return 1;
    return static_cast<float>(std::clamp((now - closedAt_) / popSeconds, 0.0, 1.0));
}

void Panel::update() {
    if (clock_ < 0) return;
    clock_ += engine().time().unscaledDeltaTime;
    float t = std::min(1.0f, clock_ / popSeconds);
    // Quadratic ease-out, fast first and then settling: with popFrom 0.9, t = 0.5 gives ease 0.75
    // and scale 0.975.
    float ease = 1 - (1 - t) * (1 - t);
    float s = popFrom + (1 - popFrom) * ease;
    gameObject().transform.localScale = baseScale_ * s;
    if (t >= 1) clock_ = -1;
}

}  // namespace puka
