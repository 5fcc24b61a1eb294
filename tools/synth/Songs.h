// The three music loops: calm intro, bouncy menu, driving gameplay. Each is one seamless loop.
#pragma once

#include <array>
#include <vector>

#include "Instruments.h"
#include "Sequencer.h"

namespace synth {

constexpr double kIntroBpm = 80.0;      // 4 bars = 12 s
constexpr double kMenuBpm = 120.0;      // 8 bars = 16 s
constexpr double kGameplayBpm = 140.0;  // 8 bars + a turnaround bar = 15.4 s
constexpr double kMenuGlue = 1.6;       // tanh drive on the mix bus; the drum loops need it, the intro does not
constexpr double kGameplayGlue = 2.2;

using Chord = std::array<int, 4>;  // MIDI notes, low to high

/// Plays each chord's tones in 8ths or 16ths, one chord per bar, following `order` (index 4 = root up an octave).
inline void playArpeggio(LoopMixer& mix, const std::vector<Chord>& chords, const std::vector<int>& order,
                         int stepsPerNote, int transpose, const Voice& voice, double gain) {
    const double gate = stepsPerNote * mix.stepSeconds() * 0.8;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        for (int s = 0; s < kStepsPerBar; s += stepsPerNote) {
            const int idx = order[static_cast<size_t>(s / stepsPerNote) % order.size()];
            const int midi = idx == 4 ? chords[bar][0] + 12 : chords[bar][static_cast<size_t>(idx)];
            const double vel = s % 8 == 0 ? 1.0 : 0.75;
            mix.add(voice(midiToHz(midi + transpose), gate, vel), static_cast<double>(bar * kStepsPerBar + s), gain);
        }
    }
}

/// Bass on 8th notes: `offsets` (semitones above the root, one per 8th) repeat in every bar.
inline void playBass(LoopMixer& mix, const std::vector<int>& roots, const std::vector<int>& offsets,
                     const Voice& voice, double gain) {
    const double gate = 2 * mix.stepSeconds() * 0.75;
    for (size_t bar = 0; bar < roots.size(); ++bar) {
        for (size_t e = 0; e < 8; ++e) {
            const int midi = roots[bar] + offsets[e % offsets.size()];
            mix.add(voice(midiToHz(midi), gate, e % 2 == 0 ? 1.0 : 0.8), static_cast<double>(bar * 16 + e * 2), gain);
        }
    }
}

[[nodiscard]] inline Buffer musicIntro() {
    LoopMixer mix(kIntroBpm, 4);
    const std::vector<Chord> chords = {{{60, 64, 67, 71}}, {{57, 60, 64, 67}}, {{53, 57, 60, 64}}, {{55, 59, 62, 69}}};
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        for (int midi : chords[bar]) {
            mix.add(pad(midiToHz(midi), 15 * mix.stepSeconds(), 1.0), static_cast<double>(bar * 16), 0.11);
        }
        mix.add(bassTriangle(midiToHz(chords[bar][0] - 12), 15 * mix.stepSeconds(), 1.0),
                static_cast<double>(bar * 16), 0.30);
    }
    playArpeggio(mix, chords, {0, 1, 2, 3, 4, 3, 2, 1}, 2, 12,
                 [](double hz, double, double vel) { return bell(hz, vel, 0.35); }, 0.10);
    playLine(mix,
             "G5 - - - - - - - E5 - - - D5 - - - "
             "C5 - - - - - - - - - - - E5 - - - "
             "A5 - - - G5 - - - F5 - - - E5 - - - "
             "D5 - - - - - - - - - - - . . . .",
             0, 64, flute, 0.22);
    return mix.take();
}

[[nodiscard]] inline Buffer musicMenu() {
    LoopMixer mix(kMenuBpm, 8);
    const std::vector<Chord> chords = {{{60, 64, 67, 72}}, {{55, 59, 62, 67}}, {{57, 60, 64, 69}}, {{53, 57, 60, 65}},
                                       {{60, 64, 67, 72}}, {{55, 59, 62, 67}}, {{53, 57, 60, 65}}, {{55, 59, 62, 67}}};
    std::vector<int> roots;
    for (const Chord& c : chords) roots.push_back(c[0] - 12);
    playBass(mix, roots, {0, 12, 0, 12, 7, 12, 0, 12}, bassTriangle, 0.42);
    playArpeggio(mix, chords, {0, 1, 2, 4}, 1, 0, chipArp, 0.06);
    const auto lead = [](double hz, double gate, double vel) { return leadPulse(hz, gate, vel, 0.25); };
    playLine(mix,
             "C5 . E5 . G5 . E5 . C6 - - . G5 . E5 . D5 . G5 . B5 . G5 . D6 - - . B5 . G5 . "
             "C5 . E5 . A5 . E5 . C6 - . . B5 . A5 . A5 - - . G5 - - . F5 . E5 . D5 . . . "
             "E5 . G5 . C6 . G5 . E6 - - . D6 . C6 . B5 . D6 . G5 . B5 . D6 - - . C6 . B5 . "
             "A5 . C6 . F5 . A5 . C6 - . . A5 . F5 . G5 - - . A5 - - . B5 . . . D6 - - -",
             0, 128, lead, 0.16);
    playDrumsEveryBar(mix, "x.....x.x.......", [](double v, uint64_t) { return kick(v); }, 0.55, 1);
    playDrumsEveryBar(mix, "....x.......x...", snare, 0.22, 2);
    playDrumsEveryBar(mix, "..x...x...x...xo", [](double v, uint64_t s) { return hat(v, s, false); }, 0.20, 3);
    Buffer out = mix.take();
    glue(out, kMenuGlue);
    return out;
}

inline void gameplayDrums(LoopMixer& mix) {
    const auto closedHat = [](double v, uint64_t s) { return hat(v, s, false); };
    const auto openHat = [](double v, uint64_t s) { return hat(v, s, true); };
    const auto kickHit = [](double v, uint64_t) { return kick(v); };
    for (int bar = 0; bar < 8; ++bar) {
        const int at = bar * kStepsPerBar;
        playDrums(mix, bar % 2 == 1 ? "x...x...x...x.x." : "x...x...x...x...", at, kickHit, 0.62, 4);
        playDrums(mix, "....x.......x...", at, snare, 0.38, 5);
        playDrums(mix, bar % 2 == 1 ? "xoxoxoxoxoxox..." : "xoxoxoxoxoxoxoxo", at, closedHat, 0.16, 6);
        if (bar % 2 == 1) playDrums(mix, ".............x..", at, openHat, 0.16, 7);
    }
    const int fill = 8 * kStepsPerBar;
    playDrums(mix, "x.......x...x...", fill, kickHit, 0.62, 8);
    playDrums(mix, "....x..x.oxoxxxx", fill, snare, 0.34, 9);
    playDrums(mix, "x.x.x.x.x.x.....", fill, closedHat, 0.16, 10);
    playDrums(mix, "x", 0, openHat, 0.22, 11);  // crash-like lift as the loop comes round after the fill
}

[[nodiscard]] inline Buffer musicGameplay() {
    LoopMixer mix(kGameplayBpm, 9);
    const std::vector<Chord> chords = {{{57, 60, 64, 69}}, {{53, 57, 60, 65}}, {{60, 64, 67, 72}},
                                       {{55, 59, 62, 67}}, {{57, 60, 64, 69}}, {{53, 57, 60, 65}},
                                       {{60, 64, 67, 72}}, {{55, 59, 62, 67}}, {{52, 56, 59, 64}}};
    std::vector<int> roots;
    for (const Chord& c : chords) roots.push_back(c[0] - 12);
    playBass(mix, roots, {0, 0, 12, 0, 0, 0, 12, 0}, bassSaw, 0.50);
    playArpeggio(mix, chords, {0, 1, 2, 4, 2, 1}, 1, 0, chipArp, 0.05);
    const auto lead = [](double hz, double gate, double vel) { return leadPulse(hz, gate, vel, 0.5); };
    playLine(mix,
             "E5 . E5 . A5 . E5 . G5 - E5 . D5 . C5 . C5 . C5 . F5 . C5 . E5 - C5 . A4 . C5 . "
             "G4 . C5 . E5 . G5 . E5 - D5 . C5 . D5 . B4 . D5 . G5 . D5 . B4 - D5 . G5 - - . "
             "A5 - - . G5 - E5 . A5 - - . C6 - B5 . A5 - - . F5 - A5 . C6 - - . A5 - G5 . "
             "G5 - - . E5 - G5 . C6 - - . D6 - C6 . B5 - - . D6 - B5 . G5 - - . B5 - D6 . "
             "E6 - - - - - - - B5 . G#5 . E5 . B4 .",
             0, 144, lead, 0.14);
    gameplayDrums(mix);
    Buffer out = mix.take();
    glue(out, kGameplayGlue);
    return out;
}

}  // namespace synth
