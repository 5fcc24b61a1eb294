// Shared building blocks for the one-shot sound cues.
#pragma once

#include "Dsp.h"

namespace synth {

/// Renders `gen(t)` for `seconds`; gen returns the sample at time t (s) and may keep state.
template <typename Gen>
[[nodiscard]] Buffer renderCue(double seconds, Gen gen) {
    Buffer out(static_cast<size_t>(samplesFor(seconds)));
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(gen(secondsAt(static_cast<int>(i))));
    return out;
}

/// Exponential decay that still reaches exact zero at `length`, so a cue can end on silence.
[[nodiscard]] inline double decayTo(double t, double tau, double length) {
    if (t >= length) return 0.0;
    const double tail = std::min(1.0, (length - t) / (0.2 * length));
    return std::exp(-t / tau) * tail;
}

/// Short linear onset (s) so nothing starts on a step.
[[nodiscard]] inline double onset(double t, double attack) { return std::min(1.0, t / attack); }

/// Feedback echo; the cue grows by `tail` seconds so the repeats are not cut off.
inline void addEcho(Buffer& cue, double delay, double feedback, double tail) {
    cue.resize(cue.size() + static_cast<size_t>(samplesFor(tail)), 0.0f);
    const auto d = static_cast<size_t>(samplesFor(delay));
    for (size_t i = d; i < cue.size(); ++i) cue[i] += static_cast<float>(feedback * cue[i - d]);
    const size_t fade = static_cast<size_t>(samplesFor(tail * 0.5));
    for (size_t i = 0; i < fade; ++i) cue[cue.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

}  // namespace synth
