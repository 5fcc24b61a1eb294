/*
 * Shifts the scene's root objects and the physics origin by one offset, so both stay aligned;
 * children follow their parents.
 */
#include "engine/WorldShift.h"

#include "engine/Physics.h"
#include "engine/UI.h"

namespace puka {

void WorldShift::by(Vec2 by) {
    for (const auto& o : objects_)
        if (!o->parent() && !o->destroyed() && !o->persistent() && !o->getComponent<RectTransform>())
            o->transform.localPosition = o->transform.localPosition + Vec3{by.x, by.y, 0};
    physics_->shiftOrigin(by);
    total_ = total_ + by;
}

}  // namespace puka
