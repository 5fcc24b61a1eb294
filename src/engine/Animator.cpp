/*
 * Plays tweens on a game object's transform and on an alpha value that others read. setBool stores
 * a parameter and rewinds the clips that watch it; update advances the clocks of clips whose
 * condition holds and hands a 0..1 progress to apply. Scale, rotation and position are computed
 * from the pose captured in start, so start has to run before the first update.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace puka {

void Animator::setBool(const std::string& name, bool value) {
    bool old = getBool(name);
    params_[name] = value;
    if (old == value) return;
    // A clip restarts from its beginning each time its condition starts to hold.
    for (std::size_t i = 0; i < clips.size() && i < clocks_.size(); ++i)
        if (clips[i].param == name) clocks_[i] = 0;
}

bool Animator::getBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

void Animator::start() {
    clocks_.assign(clips.size(), 0);
    // Captured once: a second start would otherwise take a half-played pose as the base.
    if (!based_) {
        baseScale_ = gameObject().transform.localScale;
        baseRotation_ = gameObject().transform.localRotation;
        basePos_ = gameObject().transform.localPosition;
        based_ = true;
    }
}

// Scale multiplies the base, rotation and position add to it, and alpha is absolute.
void Animator::apply(const AnimClip& clip, float t) {
    float v = clip.from + (clip.to - clip.from) * t;
    auto& tr = gameObject().transform;
    if (clip.property == "scale") tr.localScale = {baseScale_.x * v, baseScale_.y * v};
    else if (clip.property == "rotation") tr.localRotation = baseRotation_ + v;
    else if (clip.property == "alpha") alpha_ = std::clamp(v, 0.0f, 1.0f);
    else if (clip.property == "x") tr.localPosition.x = basePos_.x + v;
    else if (clip.property == "y") tr.localPosition.y = basePos_.y + v;
}

void Animator::update() {
    if (clocks_.size() != clips.size()) clocks_.assign(clips.size(), 0);
    float dt = unscaledTime ? engine().time().unscaledDeltaTime : engine().time().deltaTime;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const AnimClip& c = clips[i];
        // A clip whose condition fails is skipped, so its property keeps the last value written.
        if (getBool(c.param) != c.when) continue;
        clocks_[i] += dt;
        float d = std::max(0.001f, c.duration);
        float t;
        if (c.loop) {
            // With duration 0.25 and clock 0.3 the phase is 1.2, so t is 0.8 on the way back.
            float phase = std::fmod(clocks_[i] / d, 2.0f);
            t = phase < 1 ? phase : 2 - phase;  // back and forth
        } else {
            t = std::min(1.0f, clocks_[i] / d);
            t = 1 - (1 - t) * (1 - t);  // ease out
        }
        apply(c, t);
    }
}

}  // namespace puka
