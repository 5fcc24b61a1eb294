// Run cues: shoot, spin, jump, hit, explosion, game over.
#pragma once

#include <cmath>

#include "Cue.h"
#include "Instruments.h"

namespace synth {

constexpr int kSpinTicks = 30;       // ratchet clicks before the wheel stops
constexpr double kSpinStop = 1.9;    // s, when the last click lands
constexpr double kSpinLength = 2.0;  // s

/// Pitch of each take of a cue that repeats often (shots, coins, jumps, hits): the game plays the
/// takes in turn, so a quick series sounds like a series of events rather than one looped sample.
[[nodiscard]] inline double takePitch(int take) {
    constexpr double kPitches[] = {1.0, 0.94, 1.065};
    return kPitches[static_cast<unsigned>(take) % 3];
}

/// Laser "pew": a fast exponential fall in pitch. Short, so a burst of shots stays a patter.
[[nodiscard]] inline Buffer sfxShoot(int take) {
    constexpr double kLength = 0.16;  // s
    const double pitch = takePitch(take);
    Osc square, saw;
    Biquad lp;
    lp.lowpass(4200.0, 0.7);
    return renderCue(kLength, [&](double t) {
        const double hz = pitch * (180.0 + 1500.0 * std::exp(-t / 0.04));
        return onset(t, 0.001) * decayTo(t, 0.07, kLength) * lp.process(0.6 * square.pulse(hz, 0.5) + 0.4 * saw.saw(hz * 1.01));
    });
}

/// One ratchet click: a resonant noise snap over a short tone.
[[nodiscard]] inline Buffer ratchetTick(uint64_t seed, double pitch) {
    Rng rng(seed);
    Biquad bp;
    bp.bandpass(3400.0 * pitch, 4.0);
    Osc tone;
    return renderCue(0.014, [&](double t) {
        const double snap = 2.5 * bp.process(rng.bipolar()) + 0.4 * tone.sine(1700.0 * pitch);
        return onset(t, 0.0004) * decayTo(t, 0.003, 0.014) * snap;
    });
}

/// A wheel slowing at a constant rate: click k lands where the decelerating angle passes k.
[[nodiscard]] inline Buffer sfxSpin() {
    Buffer out(static_cast<size_t>(samplesFor(kSpinLength)), 0.0f);
    for (int k = 0; k < kSpinTicks; ++k) {
        const double progress = static_cast<double>(k) / kSpinTicks;
        const double at = kSpinStop * (1.0 - std::sqrt(1.0 - progress));
        mixInto(out, ratchetTick(0x5914 + static_cast<uint64_t>(k), 1.0 - 0.15 * progress), samplesFor(at),
                0.7 + 0.3 * progress);
    }
    out.resize(static_cast<size_t>(samplesFor(kSpinLength)));
    return out;
}

/// Springy jump: an upward sweep with a decaying wobble, like a coil letting go.
[[nodiscard]] inline Buffer sfxJump(int take) {
    constexpr double kLength = 0.3;  // s
    const double pitch = takePitch(take);
    Osc tri, sine;
    return renderCue(kLength, [&](double t) {
        const double x = t / kLength;
        const double wobble = 1.0 + 0.06 * std::sin(kTwoPi * 26.0 * t) * std::exp(-t / 0.12);
        const double hz = pitch * 260.0 * std::pow(2.0, 1.4 * std::pow(x, 0.7)) * wobble;
        return onset(t, 0.003) * std::pow(1.0 - x, 1.5) * (0.6 * tri.triangle(hz) + 0.4 * sine.sine(hz * 2.0));
    });
}

/// The cat's squeak: a saw through two formants that glide from "ee" to "ow", pitch arching up and down.
[[nodiscard]] inline Buffer meow(double length, double pitch = 1.0) {
    Osc saw;
    Biquad f1, f2;
    return renderCue(length, [&](double t) {
        const double u = t / length;
        const double hz = pitch * 540.0 + pitch * 320.0 * std::sin(std::numbers::pi * std::pow(u, 0.7));
        f1.bandpass(450.0 + 300.0 * std::sin(std::numbers::pi * u), 3.0);
        f2.bandpass(2300.0 - 1400.0 * u, 4.0);
        const double src = saw.saw(hz * vibrato(t, 0.02));
        const double env = onset(t, 0.03) * std::min(1.0, (length - t) / 0.08);
        return env * (f1.process(src) + 0.8 * f2.process(src));
    });
}

[[nodiscard]] inline Buffer sfxHit(int take) {
    constexpr double kThud = 0.25;  // s
    Osc body;
    Rng rng(0x417);
    Biquad lp;
    lp.lowpass(500.0, 0.7);
    Buffer out = renderCue(kThud, [&](double t) {
        const double hz = 50.0 + 90.0 * std::exp(-t / 0.03);
        const double thump = decayTo(t, 0.06, kThud) * body.sine(hz);
        const double slap = 1.5 * decayTo(t, 0.015, kThud) * lp.process(rng.bipolar());
        return onset(t, 0.001) * (thump + slap);
    });
    mixInto(out, meow(0.34, takePitch(take)), samplesFor(0.06), 1.4);
    return out;
}

/// Noise burst whose brightness falls away, over a low boom; tanh adds grit without hard clipping.
[[nodiscard]] inline Buffer sfxExplosion() {
    constexpr double kLength = 1.4;  // s
    Rng rng(0xB00);
    Biquad lp, rumbleLp;
    rumbleLp.lowpass(160.0, 0.9);
    Osc boom;
    return renderCue(kLength, [&](double t) {
        lp.lowpass(200.0 + 4800.0 * std::exp(-t / 0.12), 0.8);
        const double white = rng.bipolar();
        const double burst = decayTo(t, 0.25, kLength) * lp.process(white);
        const double rumble = 3.0 * decayTo(t, 0.45, kLength) * rumbleLp.process(white);
        const double low = 0.9 * decayTo(t, 0.35, kLength) * boom.sine(30.0 + 45.0 * std::exp(-t / 0.1));
        return onset(t, 0.003) * std::tanh(1.6 * (burst + rumble + low));
    });
}

/// The sad "wah wah wah waah": a chromatic fall with the last note held and wavering.
[[nodiscard]] inline Buffer sfxGameover() {
    const int notes[] = {67, 66, 65};  // G4 F#4 F4
    Buffer out;
    for (int i = 0; i < 3; ++i) {
        mixInto(out, leadPulse(midiToHz(notes[i]), 0.26, 1.0, 0.5), samplesFor(0.3 * i), 0.45);
        mixInto(out, bassTriangle(midiToHz(notes[i] - 12), 0.26, 1.0), samplesFor(0.3 * i), 0.35);
    }
    Osc last, under;
    const Adsr env{0.02, 0.3, 0.7, 0.2};
    Buffer held = renderVoice(env, 0.4, 1.0, [&](double t) {
        const double hz = midiToHz(64) * (1.0 + 0.012 * std::sin(kTwoPi * 4.5 * t) * std::min(1.0, t / 0.2));
        return 0.45 * last.pulse(hz, 0.5) + 0.35 * under.triangle(hz * 0.5);
    });
    mixInto(out, held, samplesFor(0.9), 1.0);
    Biquad lp;
    lp.lowpass(2500.0, 0.7);
    for (float& s : out) s = lp.process(s);
    return out;
}

}  // namespace synth
