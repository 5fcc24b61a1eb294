// Names of assets held by fields: pictures, sound clips and templates, resolved when used.
#pragma once
#include <string>

namespace puka {

/// A picture from assets/sprites (NAME.svg or NAME.png); empty name = nothing drawn.
struct Sprite {
    std::string name;
    bool operator==(const Sprite&) const = default;
};

/// A sound from assets/audio (NAME.wav or NAME.ogg).
struct AudioClip {
    std::string name;
    bool operator==(const AudioClip&) const = default;
};

/// A template from assets/templates/NAME.json, instantiated at a position and rotation.
struct TemplateRef {
    std::string name;
    [[nodiscard]] bool empty() const { return name.empty(); }
};

}  // namespace puka
