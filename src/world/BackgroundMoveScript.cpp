#include "world/BackgroundMoveScript.h"

#include <cmath>

#include "engine/Engine.h"

namespace puka {

PUKA_REGISTER(BackgroundMoveScript) {
    t.field("scrollSpeed", &BackgroundMoveScript::scrollSpeed)
        .field("scrollOffset", &BackgroundMoveScript::scrollOffset)
        .field("startPos", &BackgroundMoveScript::startPos)
        .field("newPos", &BackgroundMoveScript::newPos);
}

// The layer is placed relative to its parent, which for a top-level layer is the world. A
// layer under the camera thus stays in view however far the cat runs; one placed in the
// world would be left behind within seconds.
void BackgroundMoveScript::start() {
    startPos = gameObject().transform.localPosition.xy();
    validOffset_ = std::isfinite(scrollOffset) && scrollOffset > 0;
    if (!validOffset_)
        engine().log().error("BackgroundMoveScript on \"" + gameObject().name + "\": scrollOffset must be above 0");
}

void BackgroundMoveScript::update() {
    if (validOffset_) {
        // In double: the game clock grows for the whole application run.
        // Reduced motion (a comfort setting) lets the scenery drift at half speed.
        double speed = static_cast<double>(scrollSpeed) * (engine().service<Comfort>().reducedMotion ? 0.5 : 1.0);
        double v = -(engine().time().time * speed);
        double wrapped = v - std::floor(v / scrollOffset) * scrollOffset;
        newPos = static_cast<float>(wrapped);
        if (newPos >= scrollOffset || newPos < 0) newPos = 0;  // rounding at the wrap point
    }
    gameObject().transform.localPosition = {startPos.x + newPos, startPos.y, 0};
}

}  // namespace puka
