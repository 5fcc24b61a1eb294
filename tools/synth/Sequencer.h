// Places notes on a 16th-note grid inside a loop; tails that run past the end wrap to the start, so loops are seamless.
#pragma once

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Dsp.h"

namespace synth {

constexpr int kStepsPerBar = 16;  // 16th notes in a 4/4 bar

/// A note voice: frequency (Hz), gate (s) and velocity (0..1) in, the rendered note out.
using Voice = std::function<Buffer(double hz, double gate, double vel)>;
/// A drum voice: velocity and a per-hit noise seed in.
using Drum = std::function<Buffer(double vel, uint64_t seed)>;

class LoopMixer final {
public:
    LoopMixer(double bpm, int bars)
        : stepSamples_(kSampleRate * 60.0 / bpm / 4.0),
          steps_(bars * kStepsPerBar),
          mix_(static_cast<size_t>(std::lround(stepSamples_ * steps_)), 0.0f) {}

    [[nodiscard]] double stepSeconds() const { return stepSamples_ / kSampleRate; }
    [[nodiscard]] int steps() const { return steps_; }

    /// Adds a rendered voice at a (possibly fractional) step; anything beyond the loop end wraps.
    void add(const Buffer& voice, double step, double gain) {
        const size_t n = mix_.size();
        const auto start = static_cast<size_t>(std::lround(step * stepSamples_)) % n;
        for (size_t i = 0; i < voice.size(); ++i) mix_[(start + i) % n] += static_cast<float>(voice[i] * gain);
    }
    [[nodiscard]] Buffer take() { return std::move(mix_); }

private:
    double stepSamples_;  // samples per 16th note; fractional, rounded per note
    int steps_;
    Buffer mix_;
};

/// "C5", "F#4", "Bb3" -> MIDI note number.
[[nodiscard]] inline int parseNote(std::string_view name) {
    static constexpr int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A..G from C
    assert(name.size() >= 2 && name[0] >= 'A' && name[0] <= 'G');
    int semis = kOffsets[name[0] - 'A'];
    size_t pos = 1;
    if (name[pos] == '#') ++semis, ++pos;
    else if (name[pos] == 'b') --semis, ++pos;
    const int octave = name[pos] - '0';
    return 12 * (octave + 1) + semis;
}

/// Plays a line written one token per 16th step: a note name starts a note, "-" holds it, "." rests.
/// Aborts on a line whose length does not match, because a silent shift would ruin the loop.
inline void playLine(LoopMixer& mix, std::string_view line, int firstStep, int expectSteps, const Voice& voice,
                     double gain, double vel = 1.0) {
    std::vector<std::string> tokens;
    for (size_t pos = 0; pos < line.size();) {
        const size_t end = std::min(line.find(' ', pos), line.size());
        if (end > pos) tokens.emplace_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    if (static_cast<int>(tokens.size()) != expectSteps) {
        std::fprintf(stderr, "synth: line has %zu steps, expected %d: %.*s\n", tokens.size(), expectSteps,
                     static_cast<int>(line.size()), line.data());
        std::exit(3);
    }
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "-" || tokens[i] == ".") continue;
        size_t len = 1;
        while (i + len < tokens.size() && tokens[i + len] == "-") ++len;
        const double gate = static_cast<double>(len) * mix.stepSeconds() * 0.92;
        mix.add(voice(midiToHz(parseNote(tokens[i])), gate, vel), firstStep + static_cast<double>(i), gain);
    }
}

/// Plays a drum pattern, one character per step: 'x' full, 'o' soft, anything else silent.
inline void playDrums(LoopMixer& mix, std::string_view pattern, int firstStep, const Drum& drum, double gain,
                      uint64_t seed) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != 'x' && pattern[i] != 'o') continue;
        const double vel = pattern[i] == 'x' ? 1.0 : 0.55;
        mix.add(drum(vel, seed * 1000 + firstStep + i), firstStep + static_cast<double>(i), gain);
    }
}

/// Repeats a drum pattern over every bar of the loop.
inline void playDrumsEveryBar(LoopMixer& mix, std::string_view bar, const Drum& drum, double gain, uint64_t seed) {
    for (int b = 0; b * kStepsPerBar < mix.steps(); ++b) playDrums(mix, bar, b * kStepsPerBar, drum, gain, seed);
}

}  // namespace synth
