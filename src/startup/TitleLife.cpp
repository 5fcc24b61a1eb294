/*
 * Animates the title's decorations from a running clock that each component keeps for itself.
 * Position, scale and picture are computed from the total time, not from the previous frame's
 * result, so rounding errors do not pile up in them. The reduced motion setting is asked for in
 * every update, so a change shows at once.
 */
#include "startup/TitleLife.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/UI.h"

namespace puka {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr float kCalmDrift = 0.5f;   // reduced motion: share of the drift speed
constexpr float kIdlePace = 1.0f / 3;  // idle frames against run frames

/// `v` wrapped into 0..span.
double wrapped(double v, double span) { return v - std::floor(v / span) * span; }

// The cycle must not be empty, since its size is the divisor. At 10 fps, 1.25 s gives frame 12,
// which in a cycle of 8 is picture 4.
const std::string& frameAt(const std::vector<std::string>& cycle, double seconds, float fps) {
    auto i = static_cast<std::size_t>(std::floor(seconds * fps)) % cycle.size();
    return cycle[i];
}
}  // namespace

PUKA_REGISTER(UiDrift) { t.field("speed", &UiDrift::speed).field("span", &UiDrift::span); }
PUKA_REGISTER(UiPulse) { t.field("period", &UiPulse::period).field("amplitude", &UiPulse::amplitude); }
PUKA_REGISTER(TitleCat) {
    t.field("runCycle", &TitleCat::runCycle).field("idleCycle", &TitleCat::idleCycle).field("fps", &TitleCat::fps)
        .field("speed", &TitleCat::speed).field("fromX", &TitleCat::fromX).field("toX", &TitleCat::toX)
        .field("restX", &TitleCat::restX);
}

void UiDrift::start() {
    if (auto* rt = gameObject().getComponent<RectTransform>()) startX_ = rt->pos.x;
}

void UiDrift::update() {
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt || !(span > 0)) return;
    // Slows the clock's step, not the total. Halving the total after 100 s at speed 12 would make
    // the strip jump from 1200 to 600 px when the setting changes.
    clock_ += engine().time().deltaTime * (engine().service<Comfort>().reducedMotion ? kCalmDrift : 1.0f);
    rt->pos.x = startX_ + static_cast<float>(wrapped(clock_ * speed, span));
}

void UiPulse::update() {
    if (!(period > 0)) return;
    // Reduced motion: the button holds still; the drift and the idling cat are life enough.
    if (engine().service<Comfort>().reducedMotion) {
        gameObject().transform.localScale = {1, 1};
        return;
    }
    clock_ += engine().time().deltaTime;
    double phase = std::sin(kTwoPi * clock_ / period);
    // The sine runs from -1 to 1, so an amplitude of 0.05 scales between 0.95 and 1.05.
    auto s = static_cast<float>(1 + amplitude * phase);
    gameObject().transform.localScale = {s, s};
}

void TitleCat::update() {
    auto* rt = gameObject().getComponent<RectTransform>();
    auto* image = gameObject().getComponent<Image>();
    if (!rt || !image) return;
    clock_ += engine().time().deltaTime;
    bool calm = engine().service<Comfort>().reducedMotion;
    const auto& cycle = calm || runCycle.empty() ? idleCycle : runCycle;
    // With the defaults a run is 1600 px long: after 7 s the cat has covered 1820, which wraps to
    // 220 and puts it at x = 60.
    if (calm || !(toX > fromX)) rt->pos.x = restX;
    else rt->pos.x = fromX + static_cast<float>(wrapped(clock_ * speed, toX - fromX));
    if (!cycle.empty()) image->sprite = Sprite{frameAt(cycle, clock_, calm ? fps * kIdlePace : fps)};
}

}  // namespace puka
