#include "engine/WorldShift.h"

#include "engine/Engine.h"
#include "engine/UI.h"

namespace puka {

void WorldShift::by(Vec2 by) {
    for (GameObject* o : engine_.roots())
        if (!o->persistent() && !o->getComponent<RectTransform>())
            o->transform.localPosition = o->transform.localPosition + Vec3{by.x, by.y, 0};
    engine_.physics().shiftOrigin(by);
    total_ = total_ + by;
}

}  // namespace puka
