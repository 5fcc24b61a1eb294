// Final passes that make a clip safe to play: click-free edges for cues, seamless seams for loops, level.
#pragma once

#include <cmath>

#include "Dsp.h"

namespace synth {

constexpr double kCuePeakDb = -3.0;    // dBFS, sound cues
constexpr double kMusicPeakDb = -9.0;  // dBFS, music loops sit under the cues
constexpr double kAmbPeakDb = -12.0;   // dBFS, the ambience bed sits under the music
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

inline void finishLoop(Buffer& loop, double peakDb) {
    DcBlocker dc;
    processCircular(loop, dc);
    rotateToZeroCrossing(loop);
    normalisePeak(loop, peakDb);
}

inline void finishCue(Buffer& cue) {
    DcBlocker dc;
    for (float& s : cue) s = dc.process(s);
    const int n = static_cast<int>(cue.size());
    const int fadeIn = std::min(samplesFor(kCueFadeIn), n), fadeOut = std::min(samplesFor(kCueFadeOut), n);
    for (int i = 0; i < fadeIn; ++i) cue[i] *= static_cast<float>(i) / fadeIn;
    for (int i = 0; i < fadeOut; ++i) cue[n - 1 - i] *= static_cast<float>(i) / fadeOut;
    normalisePeak(cue, kCuePeakDb);
}

}  // namespace synth
