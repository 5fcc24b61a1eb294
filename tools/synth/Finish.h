// Final passes that make a clip safe to play: click-free edges for cues, seamless seams for loops, level.
#pragma once

#include <cmath>

#include "Dsp.h"

namespace synth {

// Clips are levelled by loudness, not by peak: a square-wave coin and a soft bell peaking alike
// differ by 10 dB to the ear. Cues are set by their loudest moment (kLoudWindow of RMS), loops by
// their average; the game's channel volumes then place each category in the mix.
constexpr double kCueLoudDb = -14.0;    // dBFS RMS over the cue's loudest kLoudWindow
constexpr double kCueCeilingDb = -1.0;  // dBFS, a cue's peak never goes above this
constexpr double kMusicRmsDb = -20.0;   // dBFS RMS over the whole loop
constexpr double kMusicPeakDb = -6.0;   // dBFS, the loop's peak never goes above this
constexpr double kAmbRmsDb = -26.0;     // dBFS RMS, the ambience bed sits under the music
constexpr double kAmbPeakDb = -12.0;    // dBFS
constexpr double kLoudWindow = 0.1;     // s
constexpr double kCueFadeIn = 0.001;   // s, hides any onset step
constexpr double kCueFadeOut = 0.006;  // s, hides a tail that has not quite reached zero
constexpr double kSeamSearch = 0.010;  // s, how far a loop may be rotated to find a quiet zero crossing

/// Runs a stateful filter over a loop twice and keeps the second pass, so the filter state
/// at the start equals the state at the end and the seam does not step.
template <typename Filter>
void processCircular(Buffer& loop, Filter& filter) {
    for (float s : loop) (void)filter.process(s);
    for (float& s : loop) s = filter.process(s);
}

/// Rotates the loop so it starts just after a rising zero crossing: the first and last
/// samples are then both near zero and still neighbours in the circular signal.
inline void rotateToZeroCrossing(Buffer& loop) {
    const int n = static_cast<int>(loop.size());
    const int reach = std::min(samplesFor(kSeamSearch), n / 2);
    int best = 0;
    double bestCost = 1e9;
    for (int d = -reach; d <= reach; ++d) {
        const int i = (d + n) % n, prev = (i + n - 1) % n;
        if (!(loop[prev] <= 0.0f && loop[i] > 0.0f)) continue;
        const double cost = std::abs(loop[i]) + std::abs(loop[prev]) + std::abs(d) * 1e-6;
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    std::rotate(loop.begin(), loop.begin() + best, loop.end());
}

/// RMS (linear) of the loudest stretch of `window` seconds, in steps of a tenth of a window.
[[nodiscard]] inline double loudestRms(const Buffer& b, double window) {
    const size_t n = std::max<size_t>(1, static_cast<size_t>(samplesFor(window)));
    const size_t hop = std::max<size_t>(1, n / 10);
    double best = 0.0;
    for (size_t at = 0; at < b.size(); at += hop) {
        double sum = 0.0;
        const size_t end = std::min(b.size(), at + n);
        for (size_t i = at; i < end; ++i) sum += static_cast<double>(b[i]) * b[i];
        best = std::max(best, sum / static_cast<double>(n));
        if (end == b.size()) break;
    }
    return std::sqrt(best);
}

/// Scales `b` so its loudness (`loud`, linear) becomes `targetDb`, but never lifts the peak above `ceilingDb`.
inline void normaliseLoudness(Buffer& b, double loud, double targetDb, double ceilingDb) {
    const double peak = peakOf(b);
    if (loud <= 0.0 || peak <= 0.0) return;
    const double g = std::min(dbToGain(targetDb) / loud, dbToGain(ceilingDb) / peak);
    for (float& s : b) s = static_cast<float>(s * g);
}

inline void finishLoop(Buffer& loop, double rmsDb, double peakDb) {
    DcBlocker dc;
    processCircular(loop, dc);
    rotateToZeroCrossing(loop);
    double sum = 0.0;
    for (float s : loop) sum += static_cast<double>(s) * s;
    normaliseLoudness(loop, std::sqrt(sum / static_cast<double>(std::max<size_t>(1, loop.size()))), rmsDb, peakDb);
}

inline void finishCue(Buffer& cue) {
    DcBlocker dc;
    for (float& s : cue) s = dc.process(s);
    const int n = static_cast<int>(cue.size());
    const int fadeIn = std::min(samplesFor(kCueFadeIn), n), fadeOut = std::min(samplesFor(kCueFadeOut), n);
    for (int i = 0; i < fadeIn; ++i) cue[i] *= static_cast<float>(i) / fadeIn;
    for (int i = 0; i < fadeOut; ++i) cue[n - 1 - i] *= static_cast<float>(i) / fadeOut;
    normaliseLoudness(cue, loudestRms(cue, kLoudWindow), kCueLoudDb, kCueCeilingDb);
}

}  // namespace synth
