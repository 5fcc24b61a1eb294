// The coin fly-in: one scene object; the cat hands it every coin it picks up.
#pragma once
#include "world/CounterFlyIn.h"

namespace puka {

class Collected final : public CounterFlyIn {};

}  // namespace puka
