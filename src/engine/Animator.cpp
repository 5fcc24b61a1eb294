#include "engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Engine.h"

namespace puka {

void Animator::setBool(const std::string& name, bool value) {
    bool old = getBool(name);
    params_[name] = value;
    if (old == value) return;
    // A clip restarts from its beginning each time its condition starts to hold.
    for (std::size_t i = 0; i < clips.size() && i < clocks_.size(); ++i)
        if (clips[i].param == name) clocks_[i] = 0;
    if (ready_.size() == clips.size())
        for (std::size_t i = 0; i < clips.size(); ++i)
            if (clips[i].param == name) ready_[i].holds = value == clips[i].when;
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

namespace {

/// fmod(x, 2) without the library call where it is exact: below 2^24 a float's half truncates
/// exactly to an int, and x minus twice that is representable, so the result is fmod's own.
float foldByTwo(float x) {
    if (x >= 0.0f && x < 16777216.0f) return x - 2.0f * static_cast<float>(static_cast<std::int32_t>(x * 0.5f));
    return std::fmod(x, 2.0f);
}

}  // namespace

// Every pickup and panel animates, each frame: a clip's property and condition are looked up
// by name once, not per frame (setBool keeps the condition current).
void Animator::prepare() {
    ready_.clear();
    for (const AnimClip& c : clips) {
        Property p = c.property == "scale"      ? Property::Scale
                     : c.property == "rotation" ? Property::Rotation
                     : c.property == "alpha"    ? Property::Alpha
                     : c.property == "x"        ? Property::X
                     : c.property == "y"        ? Property::Y
                                                : Property::None;
        ready_.push_back({p, getBool(c.param) == c.when});
    }
}

void Animator::apply(const AnimClip& clip, Property property, float t) {
    float v = clip.from + (clip.to - clip.from) * t;
    auto& tr = gameObject().transform;
    switch (property) {
        case Property::Scale: tr.localScale = {baseScale_.x * v, baseScale_.y * v}; break;
        case Property::Rotation: tr.localRotation = baseRotation_ + v; break;
        case Property::Alpha: alpha_ = std::clamp(v, 0.0f, 1.0f); break;
        case Property::X: tr.localPosition.x = basePos_.x + v; break;
        case Property::Y: tr.localPosition.y = basePos_.y + v; break;
        case Property::None: break;
    }
}

void Animator::update() {
    if (clocks_.size() != clips.size()) clocks_.assign(clips.size(), 0);
    if (ready_.size() != clips.size()) prepare();
    float dt = unscaledTime ? engine().time().unscaledDeltaTime : engine().time().deltaTime;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const AnimClip& c = clips[i];
        if (!ready_[i].holds) continue;
        clocks_[i] += dt;
        float d = std::max(0.001f, c.duration);
        float t;
        if (c.loop) {
            float phase = foldByTwo(clocks_[i] / d);
            t = phase < 1 ? phase : 2 - phase;  // back and forth
        } else {
            t = std::min(1.0f, clocks_[i] / d);
            t = 1 - (1 - t) * (1 - t);  // ease out
        }
        apply(c, ready_[i].property, t);
    }
}

}  // namespace puka
