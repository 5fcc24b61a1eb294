// The diamond fly-in: one scene object; the cat hands it every diamond it picks up.
#pragma once
#include "world/CounterFlyIn.h"

namespace puka {

class CollectedD final : public CounterFlyIn {};

}  // namespace puka
