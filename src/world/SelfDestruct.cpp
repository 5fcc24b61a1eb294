/*
 * Schedules the object's removal once, at start, unless the delay is exactly zero.
 */
#include "world/SelfDestruct.h"

#include "engine/Engine.h"

namespace puka {

PUKA_REGISTER(SelfDestruct) { t.field("selfdestruct_in", &SelfDestruct::selfdestruct_in); }

void SelfDestruct::start() {
    if (selfdestruct_in != 0) engine().destroy(&gameObject(), selfdestruct_in);
}

}  // namespace puka
