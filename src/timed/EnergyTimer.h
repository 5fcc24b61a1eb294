// EnergyTimer: regenerates the profile's energy (one unit per period up to `maxEnergy`).
#pragma once
#include "timed/RegenTimer.h"

namespace puka {

class EnergyTimer final : public RegenTimer {
public:
    EnergyTimer();
};

}  // namespace puka
