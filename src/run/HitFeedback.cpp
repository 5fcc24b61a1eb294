#include "run/HitFeedback.h"

#include <algorithm>

#include "engine/Engine.h"

namespace puka {

namespace {
constexpr float kBlinkSeconds = 0.9f;    // s of game time the cat blinks after a hit
constexpr float kFlashSeconds = 0.12f;   // s of the first, red flash
constexpr float kBlinkPeriod = 0.16f;    // s of one shown + faded pair
constexpr float kPulseSeconds = 0.35f;   // s the heart counter swells and settles
constexpr float kPulseGrow = 0.4f;       // extra scale at the pulse's peak
constexpr Color kFlash{255, 96, 96, 255};
constexpr std::uint8_t kFadedAlpha = 70;
}  // namespace

PUKA_REGISTER(HitFeedback) {
    t.field("view", &HitFeedback::view).field("heartCounter", &HitFeedback::heartCounter);
    t.method("hit", &HitFeedback::hit);
}

void HitFeedback::awake() {
    sprite_ = gameObject().getComponent<SpriteRenderer>();
    if (sprite_) color_ = sprite_->color;
    for (auto* o : heartCounter) heartScale_.push_back(o ? o->transform.localScale : Vec2{1, 1});
}

void HitFeedback::hit() {
    if (left_ <= 0 && sprite_) color_ = sprite_->color;
    left_ = kBlinkSeconds;
    if (view) view->knock();
}

void HitFeedback::update() {
    if (left_ <= 0) return;
    left_ = std::max(0.0f, left_ - engine().time().deltaTime);
    float since = kBlinkSeconds - left_;
    if (left_ <= 0) {
        restore();
        return;
    }
    if (sprite_) {
        Color c = color_;
        if (since < kFlashSeconds) c = kFlash;
        else if (static_cast<int>((since - kFlashSeconds) / (kBlinkPeriod / 2)) % 2 == 0) c.a = kFadedAlpha;
        sprite_->color = c;
    }
    float pulse = since < kPulseSeconds ? 1 + kPulseGrow * (1 - since / kPulseSeconds) : 1;
    for (std::size_t i = 0; i < heartCounter.size() && i < heartScale_.size(); ++i)
        if (heartCounter[i]) heartCounter[i]->transform.localScale = heartScale_[i] * pulse;
}

void HitFeedback::restore() {
    if (sprite_) sprite_->color = color_;
    for (std::size_t i = 0; i < heartCounter.size() && i < heartScale_.size(); ++i)
        if (heartCounter[i]) heartCounter[i]->transform.localScale = heartScale_[i];
}

}  // namespace puka
