// The music voices: each renders one note (or drum hit) into its own buffer, release tail included.
#pragma once

#include <cstdint>

#include "Dsp.h"

namespace synth {

constexpr double kVibratoRate = 5.5;    // Hz
constexpr double kVibratoDelay = 0.15;  // s before vibrato fades in, so short notes stay steady
constexpr double kDrumTaper = 0.01;     // s, drum hits fade to exact zero over their last stretch

/// Renders `gen(t)` under an envelope; the buffer covers the gate plus the release.
template <typename Gen>
Buffer renderVoice(const Adsr& env, double gate, double vel, Gen gen) {
    Buffer out(static_cast<size_t>(samplesFor(env.length(gate))));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        out[i] = static_cast<float>(vel * env.level(t, gate) * gen(t));
    }
    return out;
}

/// Pitch multiplier for a vibrato that eases in after kVibratoDelay.
[[nodiscard]] inline double vibrato(double t, double depth) {
    const double ease = std::clamp((t - kVibratoDelay) / 0.2, 0.0, 1.0);
    return 1.0 + depth * ease * std::sin(kTwoPi * kVibratoRate * t);
}

[[nodiscard]] inline Buffer leadPulse(double hz, double gate, double vel, double duty) {
    Osc osc;
    return renderVoice({0.004, 0.12, 0.55, 0.06}, gate, vel,
                       [&](double t) { return osc.pulse(hz * vibrato(t, 0.004), duty); });
}

[[nodiscard]] inline Buffer chipArp(double hz, double gate, double vel) {
    Osc osc;
    return renderVoice({0.002, 0.05, 0.3, 0.03}, gate, vel, [&](double) { return osc.pulse(hz, 0.125); });
}

[[nodiscard]] inline Buffer bassTriangle(double hz, double gate, double vel) {
    Osc osc(0.25);
    return renderVoice({0.004, 0.15, 0.8, 0.04}, gate, vel, [&](double) { return osc.triangle(hz); });
}

/// Saw plus a square an octave down through a lowpass whose cutoff snaps shut: a plucky, driving bass.
[[nodiscard]] inline Buffer bassSaw(double hz, double gate, double vel) {
    Osc saw, sub;
    Biquad lp;
    return renderVoice({0.003, 0.12, 0.7, 0.03}, gate, vel, [&](double t) {
        lp.lowpass(220.0 + 1400.0 * std::exp(-t / 0.07), 1.1);
        return lp.process(0.7 * saw.saw(hz) + 0.4 * sub.pulse(hz * 0.5, 0.5));
    });
}

/// Three detuned triangles, slow in and out, for the calm chords.
[[nodiscard]] inline Buffer pad(double hz, double gate, double vel) {
    Osc a(0.25), b(0.5), c(0.75);
    Biquad lp;
    lp.lowpass(1600.0, 0.7);
    return renderVoice({0.6, 1.2, 0.8, 1.2}, gate, vel, [&](double) {
        return lp.process((a.triangle(hz) + b.triangle(hz * 1.0025) + c.triangle(hz * 0.9975)) / 3.0);
    });
}

/// Struck bell: the inharmonic 2.76 partial is what makes it sound glassy rather than organ-like.
[[nodiscard]] inline Buffer bell(double hz, double vel, double tau) {
    Osc f1, f2, f3;
    const double gate = 5.0 * tau;
    return renderVoice({0.002, tau, 0.0, 0.05}, gate, vel, [&](double t) {
        return f1.sine(hz) + 0.25 * std::exp(-t / tau) * f2.sine(hz * 2.0) +
               0.15 * std::exp(-t / (0.25 * tau)) * f3.sine(hz * 2.76);
    });
}

[[nodiscard]] inline Buffer flute(double hz, double gate, double vel) {
    Osc osc, h2, h3;
    return renderVoice({0.08, 0.3, 0.75, 0.25}, gate, vel, [&](double t) {
        const double f = hz * vibrato(t, 0.005);
        return osc.sine(f) + 0.2 * h2.sine(2.0 * f) + 0.06 * h3.sine(3.0 * f);
    });
}

/// Fades a drum hit to exact zero over its final kDrumTaper seconds.
[[nodiscard]] inline double drumTaper(double t, double length) {
    return std::clamp((length - t) / kDrumTaper, 0.0, 1.0);
}

[[nodiscard]] inline Buffer kick(double vel) {
    constexpr double kLength = 0.35;  // s
    Osc osc;
    Buffer out(static_cast<size_t>(samplesFor(kLength)));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        const double hz = 45.0 + 110.0 * std::exp(-t / 0.035);
        const double attack = std::min(1.0, t / 0.001);
        out[i] = static_cast<float>(vel * attack * std::exp(-t / 0.16) * drumTaper(t, kLength) * osc.sine(hz));
    }
    return out;
}

[[nodiscard]] inline Buffer snare(double vel, uint64_t seed) {
    constexpr double kLength = 0.25;  // s
    Rng rng(seed);
    Osc tone;
    Biquad bp;
    bp.bandpass(1900.0, 0.6);
    Buffer out(static_cast<size_t>(samplesFor(kLength)));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        const double attack = std::min(1.0, t / 0.001);
        const double body = 0.5 * std::exp(-t / 0.04) * tone.sine(185.0);
        const double rattle = 1.6 * std::exp(-t / 0.08) * bp.process(rng.bipolar());
        out[i] = static_cast<float>(vel * attack * drumTaper(t, kLength) * (body + rattle));
    }
    return out;
}

[[nodiscard]] inline Buffer hat(double vel, uint64_t seed, bool open) {
    const double length = open ? 0.3 : 0.07, tau = open ? 0.1 : 0.018;
    Rng rng(seed);
    Biquad hp;
    hp.highpass(7000.0, 0.8);
    Buffer out(static_cast<size_t>(samplesFor(length)));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = secondsAt(static_cast<int>(i));
        const double attack = std::min(1.0, t / 0.0005);
        out[i] = static_cast<float>(vel * attack * std::exp(-t / tau) * drumTaper(t, length) * hp.process(rng.bipolar()));
    }
    return out;
}

}  // namespace synth
