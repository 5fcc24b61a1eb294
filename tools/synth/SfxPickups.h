// Pickup cues: coin, diamond, skill power-up.
#pragma once

#include "Cue.h"
#include "Instruments.h"

namespace synth {

/// The classic two-note coin: a short B5 jumping to a ringing E6, one continuous oscillator so the jump has no click.
/// `take` shifts it by a semitone up or down, so a row of coins does not repeat one sample.
[[nodiscard]] inline Buffer sfxCoin(int take) {
    constexpr double kSwitch = 0.075, kLength = 0.5;  // s
    constexpr int kShift[] = {0, 1, -1};              // semitones per take
    const int shift = kShift[static_cast<unsigned>(take) % 3];
    Osc osc;
    return renderCue(kLength, [&](double t) {
        const double hz = midiToHz((t < kSwitch ? 83 : 88) + shift);
        const double env = t < kSwitch ? 1.0 : decayTo(t - kSwitch, 0.13, kLength - kSwitch);
        return onset(t, 0.002) * env * osc.pulse(hz, 0.5);
    });
}

/// Glassy bells climbing an E major arpeggio, with a short echo for sparkle.
[[nodiscard]] inline Buffer sfxDiamond() {
    Buffer out;
    const int notes[] = {88, 92, 95, 100};  // E6 G#6 B6 E7
    for (int i = 0; i < 4; ++i) mixInto(out, bell(midiToHz(notes[i]), 1.0, 0.2), samplesFor(0.055 * i), 0.55);
    mixInto(out, bell(midiToHz(107), 0.6, 0.08), samplesFor(0.2), 0.3);  // B7 glint
    addEcho(out, 0.09, 0.3, 0.2);
    return out;
}

/// Power-up: a pulse sweeping up two and a half octaves, stepping through a major triad as it climbs.
[[nodiscard]] inline Buffer sfxSkill() {
    constexpr double kLength = 0.85;  // s
    constexpr double kStep = 0.035;   // s per arpeggio step
    const double triad[] = {1.0, 1.25, 1.5};
    Osc lead, shimmer;
    Biquad lp;
    lp.lowpass(4500.0, 0.7);
    return renderCue(kLength, [&](double t) {
        const double x = t / kLength;
        const double base = 220.0 * std::pow(2.0, 2.5 * x);
        const double hz = base * triad[static_cast<int>(t / kStep) % 3];
        const double env = onset(t, 0.01) * std::min(1.0, (kLength - t) / 0.2);
        const double voice = 0.7 * lead.pulse(hz, 0.3) + 0.3 * shimmer.sine(hz * 2.0 * vibrato(t, 0.01));
        return env * (0.6 + 0.4 * x) * lp.process(voice);
    });
}

}  // namespace synth
