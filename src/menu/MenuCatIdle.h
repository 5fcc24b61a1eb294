// MenuCatIdle: the menu's cat idles. Whichever skin the menu shows on the cat (NAME_run1), the
// cat breathes, curls its tail and blinks through that skin's idle frames (NAME_idle1 …).
#pragma once
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Sprites.h"

namespace puka {

class MenuCatIdle final : public Behaviour {
public:
    std::vector<std::string> cycle;  // pose suffixes in the order shown, e.g. "_idle1"
    float fps = 4;                   // frames a second, game time

    void start() override;

    /// The skin family of a picture name: "cat7_run1" -> "cat7".
    [[nodiscard]] static std::string familyOf(const std::string& picture);

private:
    Routine idle();
};

}  // namespace puka
