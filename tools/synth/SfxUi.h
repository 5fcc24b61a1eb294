// Interface cues: click, loading whoosh, notification chime, error buzz, reward fanfare.
#pragma once

#include "Cue.h"
#include "Instruments.h"

namespace synth {

[[nodiscard]] inline Buffer sfxClick() {
    Osc tone;
    Rng rng(0xC11C);
    Biquad bp;
    bp.bandpass(4200.0, 1.5);
    return renderCue(0.045, [&](double t) {
        const double body = std::exp(-t / 0.006) * tone.sine(2300.0);
        const double tick = 0.6 * std::exp(-t / 0.0015) * bp.process(rng.bipolar());
        return onset(t, 0.0003) * (body + tick);
    });
}

/// Noise through a band that sweeps up and back down, swelling in and out.
[[nodiscard]] inline Buffer sfxLoading() {
    constexpr double kLength = 0.8;  // s
    Rng rng(0x10AD);
    Biquad bp, lp;
    return renderCue(kLength, [&](double t) {
        const double x = t / kLength, swell = std::sin(std::numbers::pi * x);
        bp.bandpass(350.0 * std::pow(7.0, swell), 1.3);
        lp.lowpass(3000.0, 0.7);
        return swell * swell * lp.process(bp.process(rng.bipolar()));
    });
}

[[nodiscard]] inline Buffer sfxNotif() {
    Buffer out;
    mixInto(out, bell(midiToHz(79), 1.0, 0.25), 0, 0.8);                 // G5
    mixInto(out, bell(midiToHz(84), 1.0, 0.28), samplesFor(0.14), 0.7);  // C6
    return out;
}

/// Two low, slightly beating buzzes: unmistakably "no" without being shrill.
[[nodiscard]] inline Buffer sfxError() {
    const auto beep = [] {
        Osc saw, square;
        Biquad lp;
        lp.lowpass(1400.0, 0.8);
        return renderVoice({0.005, 0.2, 0.8, 0.02}, 0.12, 1.0, [&](double) {
            return lp.process(0.6 * saw.saw(130.0) + 0.4 * square.pulse(131.5, 0.5));
        });
    };
    Buffer out;
    mixInto(out, beep(), 0, 1.0);
    mixInto(out, beep(), samplesFor(0.19), 1.0);
    out.resize(out.size() + static_cast<size_t>(samplesFor(0.02)), 0.0f);
    return out;
}

/// Quick rising C major arpeggio landing on a held chord with a sparkle on top.
[[nodiscard]] inline Buffer sfxReward() {
    const auto lead = [](int midi, double gate) { return leadPulse(midiToHz(midi), gate, 1.0, 0.25); };
    Buffer out;
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) mixInto(out, lead(notes[i], 0.07), samplesFor(0.08 * i), 0.5);
    const int chord[] = {76, 79, 84};
    for (int midi : chord) mixInto(out, lead(midi, 0.55), samplesFor(0.24), 0.33);
    mixInto(out, bassTriangle(midiToHz(60), 0.55, 1.0), samplesFor(0.24), 0.5);
    mixInto(out, bell(midiToHz(96), 0.8, 0.12), samplesFor(0.26), 0.25);
    return out;
}

}  // namespace synth
