// The device's real local wall clock.
#pragma once
#include "engine/DateTime.h"

namespace puka {

class SystemClock final : public DeviceClock {
public:
    [[nodiscard]] DateTime now() const override;
};

}  // namespace puka
