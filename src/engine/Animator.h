// Animator: named bool parameters driving small tweens (panel open/close, box shake).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace puka {

/// One tween: while `param` equals `when`, `property` goes from `from` to `to` in `duration`
/// seconds (once, or back and forth while `loop`). Properties: scale, rotation, alpha, x, y.
struct AnimClip {
    std::string param;
    bool when = true;
    std::string property = "scale";
    float from = 0, to = 1;
    float duration = 0.25f;
    bool loop = false;
};

class Animator final : public Behaviour {
public:
    std::vector<AnimClip> clips;
    bool unscaledTime = true;  // UI animations also play while the game is paused

    void setBool(const std::string& name, bool value);
    [[nodiscard]] bool getBool(const std::string& name) const;
    void update() override;
    void start() override;
    /// Current alpha applied by an "alpha" clip (1 when none).
    [[nodiscard]] float alpha() const { return alpha_; }

private:
    enum class Property { Scale, Rotation, Alpha, X, Y, None };
    /// A clip as update() reads it: its property resolved and whether its condition holds now.
    struct Ready {
        Property property;
        bool holds;
    };
    void prepare();
    void apply(const AnimClip& clip, Property property, float t);
    std::map<std::string, bool> params_;
    std::vector<float> clocks_;
    std::vector<Ready> ready_;  // one per clip, made when the clips are first played
    Vec2 baseScale_{1, 1};
    float baseRotation_ = 0;
    Vec3 basePos_;
    float alpha_ = 1;
    bool based_ = false;
};

}  // namespace puka
