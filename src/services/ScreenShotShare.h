// ScreenShotShare: shares a picture of the current screen with the game's promotional text and
// store link through the share sheet. `Share` is bound to a share button.
#pragma once
#include <string>

#include "engine/Behaviour.h"

namespace puka {

class ScreenShotShare final : public Behaviour {
public:
    static constexpr const char* kFileName = "shared img.png";
    static constexpr const char* kSubject = "Wumbling Puka-Tiwo~";
    static constexpr const char* kText = "let's download now and be the best top ranking!";

    /// Starts TakeScreenshotAndShare and returns at once.
    void Share();

private:
    Routine TakeScreenshotAndShare();
};

}  // namespace puka
