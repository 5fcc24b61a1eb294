// HeartTimer: regenerates the profile's hearts (one unit per period up to `maxHeart`).
#pragma once
#include "timed/RegenTimer.h"

namespace puka {

class HeartTimer final : public RegenTimer {
public:
    HeartTimer();
};

}  // namespace puka
