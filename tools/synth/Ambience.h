// The river bed: filtered noise for the flow, a slow wind band and sparse bubbles, as one seamless loop.
#pragma once

#include "Dsp.h"
#include "Instruments.h"

namespace synth {

constexpr double kRiverSeconds = 8.0;  // s, loop length; every slow modulation fits a whole number of cycles
constexpr int kRiverBubbles = 36;      // bubbles per loop
constexpr uint64_t kRiverSeed = 0x5EED0001;

/// A slow modulator with a whole number of cycles per loop, so it is identical at both ends.
[[nodiscard]] inline double loopLfo(int i, int n, int cycles, double phase) {
    return std::sin(kTwoPi * (cycles * static_cast<double>(i) / n + phase));
}

/// Flow and wind from one noise loop. Filters run over the loop twice and keep the second pass,
/// so their state at the seam matches.
[[nodiscard]] inline Buffer riverFlow(const Buffer& noise) {
    const int n = static_cast<int>(noise.size());
    Buffer out(noise.size(), 0.0f);
    Biquad flowLp, hissBp, windBp;
    double brown = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            brown = 0.985 * brown + 0.15 * noise[static_cast<size_t>(i)];
            flowLp.lowpass(650.0 + 150.0 * loopLfo(i, n, 3, 0.1), 0.7);
            hissBp.bandpass(1800.0 + 500.0 * loopLfo(i, n, 2, 0.6), 0.9);
            windBp.bandpass(600.0 + 250.0 * loopLfo(i, n, 1, 0.3), 3.0);
            const double flow = flowLp.process(brown) * (0.8 + 0.2 * loopLfo(i, n, 5, 0.0));
            const double hiss = 0.18 * hissBp.process(noise[static_cast<size_t>(i)]) * (0.7 + 0.3 * loopLfo(i, n, 4, 0.2));
            const double wind = 0.25 * windBp.process(noise[static_cast<size_t>(i)]) * (0.6 + 0.4 * loopLfo(i, n, 1, 0.8));
            if (pass == 1) out[static_cast<size_t>(i)] = static_cast<float>(flow + hiss + wind);
        }
    }
    return out;
}

/// A bubble pops with a short rising chirp; placed circularly so one near the end wraps to the start.
inline void addBubbles(Buffer& loop, Rng& rng) {
    const size_t n = loop.size();
    for (int b = 0; b < kRiverBubbles; ++b) {
        const auto at = static_cast<size_t>(rng.uniform() * static_cast<double>(n));
        const double hz = 450.0 + 700.0 * rng.uniform(), length = 0.02 + 0.03 * rng.uniform();
        const double gain = 0.03 + 0.05 * rng.uniform();
        Osc osc;
        const int len = samplesFor(length);
        for (int i = 0; i < len; ++i) {
            const double t = secondsAt(i), x = t / length;
            const double env = std::sin(std::numbers::pi * x) * std::exp(-3.0 * x);
            loop[(at + static_cast<size_t>(i)) % n] += static_cast<float>(gain * env * osc.sine(hz * (1.0 + 0.8 * x)));
        }
    }
}

[[nodiscard]] inline Buffer ambRiver() {
    Rng rng(kRiverSeed);
    Buffer noise(static_cast<size_t>(samplesFor(kRiverSeconds)));
    for (float& s : noise) s = static_cast<float>(rng.bipolar());
    Buffer loop = riverFlow(noise);
    addBubbles(loop, rng);
    return loop;
}

}  // namespace synth
