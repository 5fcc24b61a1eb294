// The three music loops: a calm, dreamy intro; a bright, bouncy menu; a driving minor-key run.
// Each is one seamless loop of a minute or more, built from sections so it never feels like a
// short phrase on repeat: the theme, a variation, a contrasting middle and a return.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Instruments.h"
#include "Sequencer.h"

namespace synth {

// Composes three looping pieces of music as code. Small helpers turn chords, note strings and drum
// patterns into voices placed on a LoopMixer grid of 16 steps per bar, and one function per piece
// layers those helpers section by section. Each piece owns its mixer, adds its parts at bar
// numbers counted from 0, and takes the summed buffer once the last part is in. The menu and
// gameplay pieces then run glue() over that sum, while the intro returns it as it is.
constexpr double kIntroBpm = 80.0;      // 20 bars = 60 s
constexpr double kMenuBpm = 120.0;      // 32 bars = 64 s
constexpr double kGameplayBpm = 140.0;  // 36 bars = 61.7 s
// The bar counts must match what the composing functions lay out: 5 sections of 4 bars for the
// intro, 4 of 8 for the menu, and 4+8+8+8+4+4 for gameplay. The closing fills use the last bar as
// a literal (31 and 35), so changing a count means moving those too.
constexpr int kIntroBars = 20;
constexpr int kMenuBars = 32;
constexpr int kGameplayBars = 36;
constexpr double kMenuGlue = 1.6;  // tanh drive on the mix bus; the drum loops need it, the intro does not
constexpr double kGameplayGlue = 2.2;

using Chord = std::array<int, 4>;  // MIDI notes, low to high

/// Plays each chord's tones in 8ths or 16ths, one chord per bar from `firstBar`, following `order`
/// (index 4 = root up an octave).
inline void playArpeggio(LoopMixer& mix, int firstBar, const std::vector<Chord>& chords, const std::vector<int>& order,
                         int stepsPerNote, int transpose, const Voice& voice, double gain) {
    // Each note is gated for 80% of its slot, which leaves a gap before the next one.
    const double gate = stepsPerNote * mix.stepSeconds() * 0.8;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        for (int s = 0; s < kStepsPerBar; s += stepsPerNote) {
            // The position in `order` restarts with each bar because `s` does. A six-entry order
            // in 16ths therefore plays 6 + 6 + 4 notes and is cut short at the bar line. `order`
            // must not be empty, and its entries must stay within 0..4.
            const int idx = order[static_cast<size_t>(s / stepsPerNote) % order.size()];
            // With root 60, index 4 gives 72. Where a chord's top note already is the root's
            // octave, as in {60, 64, 67, 72}, indices 3 and 4 sound the same.
            const int midi = idx == 4 ? chords[bar][0] + 12 : chords[bar][static_cast<size_t>(idx)];
            // Steps 0 and 8, the first and third beats, are accented.
            const double vel = s % 8 == 0 ? 1.0 : 0.75;
            mix.add(voice(midiToHz(midi + transpose), gate, vel),
                    static_cast<double>((firstBar + static_cast<int>(bar)) * kStepsPerBar + s), gain);
        }
    }
}

/// Bass on 8th notes from `firstBar`: `offsets` (semitones above the chord's root less an octave,
/// one per 8th) repeat in every bar.
inline void playBass(LoopMixer& mix, int firstBar, const std::vector<Chord>& chords, const std::vector<int>& offsets,
                     const Voice& voice, double gain) {
    // An 8th spans two steps, so the gate is 1.5 steps long.
    const double gate = 2 * mix.stepSeconds() * 0.75;
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        for (size_t e = 0; e < 8; ++e) {
            // Root 57 with offset 7 gives 57 - 12 + 7 = 52. A list shorter than eight wraps within
            // the bar, and an empty one would divide by zero.
            const int midi = chords[bar][0] - 12 + offsets[e % offsets.size()];
            mix.add(voice(midiToHz(midi), gate, e % 2 == 0 ? 1.0 : 0.8),
                    static_cast<double>((firstBar + static_cast<int>(bar)) * 16 + static_cast<int>(e) * 2), gain);
        }
    }
}

/// Held chords, one per bar from `firstBar`.
inline void playPads(LoopMixer& mix, int firstBar, const std::vector<Chord>& chords, double gain) {
    // A pad is held for 15 of the bar's 16 steps, so it is let go just before the next chord
    // starts.
    for (size_t bar = 0; bar < chords.size(); ++bar)
        for (int midi : chords[bar])
            mix.add(pad(midiToHz(midi), 15 * mix.stepSeconds(), 1.0),
                    static_cast<double>((firstBar + static_cast<int>(bar)) * kStepsPerBar), gain);
}

/// A melody written one bar per string, placed from `firstBar`.
inline void playBars(LoopMixer& mix, int firstBar, const std::vector<std::string>& bars, const Voice& voice,
                     double gain, int transpose = 0) {
    // The bars are joined into one line with a space after each, otherwise the last token of one
    // bar would fuse with the first of the next. The length passed on counts 16 steps per string,
    // so each string has to spell out 16 tokens.
    std::string line;
    for (const std::string& b : bars) line += b + " ";
    // The voice receives a frequency, not a MIDI number, so transposing is a multiplication: -12
    // semitones halves the pitch, +12 doubles it.
    const auto shifted = [&](double hz, double gate, double vel) {
        return voice(hz * std::pow(2.0, transpose / 12.0), gate, vel);
    };
    playLine(mix, line, firstBar * kStepsPerBar, static_cast<int>(bars.size()) * kStepsPerBar, shifted, gain);
}

/// A drum pattern repeated over `bars` bars from `firstBar`.
inline void playDrumBars(LoopMixer& mix, int firstBar, int bars, std::string_view pattern, const Drum& drum,
                         double gain, uint64_t seed) {
    // The same seed goes to every bar of the run; a layer that should differ needs a seed of its
    // own.
    for (int b = 0; b < bars; ++b) playDrums(mix, pattern, (firstBar + b) * kStepsPerBar, drum, gain, seed);
}

// These wrappers give the drums one shared signature. The kick has no use for the seed and drops
// it, and the two hats differ only in the final flag.
inline const Drum kKick = [](double v, uint64_t) { return kick(v); };
inline const Drum kClosedHat = [](double v, uint64_t s) { return hat(v, s, false); };
inline const Drum kOpenHat = [](double v, uint64_t s) { return hat(v, s, true); };

// ---- intro ---------------------------------------------------------------------------------

[[nodiscard]] inline Buffer musicIntro() {
    // The loop below fills the mixer exactly: five sections of four bars, one chord to a bar.
    LoopMixer mix(kIntroBpm, kIntroBars);
    // In the last chord the top note, 69, lies above the root's octave, 67, so a climb through
    // indices 3 and 4 steps back down there instead of rising.
    const std::vector<Chord> home = {{{60, 64, 67, 71}}, {{57, 60, 64, 67}}, {{53, 57, 60, 64}}, {{55, 59, 62, 69}}};
    const std::vector<Chord> middle = {{{57, 60, 64, 69}}, {{52, 55, 59, 64}}, {{53, 57, 60, 65}}, {{55, 59, 62, 67}}};
    // Both bell voices ignore the gate they are given, so the arpeggio's note length has no effect
    // on them. The soft one also scales the velocity by 0.6.
    const auto bells = [](double hz, double, double vel) { return bell(hz, vel, 0.35); };
    const auto softBells = [](double hz, double, double vel) { return bell(hz, 0.6 * vel, 0.5); };
    const std::vector<std::string> theme = {"G5 - - - - - - - E5 - - - D5 - - -", "C5 - - - - - - - - - - - E5 - - -",
                                            "A5 - - - G5 - - - F5 - - - E5 - - -", "D5 - - - - - - - - - - - . . . ."};
    const std::vector<std::string> answer = {"E5 - - - - - - - G5 - - - A5 - - -", "C6 - - - - - - - - - - - A5 - - -",
                                             "C6 - - - A5 - - - G5 - - - F5 - - -", "G5 - - - - - - - - - - - . . . ."};
    const std::vector<std::string> bridge = {"A5 - - - - - - - C6 - - - B5 - - -", "G5 - - - - - - - - - - - E5 - - -",
                                             "F5 - - - A5 - - - C6 - - - A5 - - -", "B5 - - - - - - - D6 - - - - - - -"};
    int bar = 0;
    // `bar` advances by 4 because each chord list and each melody holds four bars. A longer list
    // would spill into the next section.
    for (int section = 0; section < 5; ++section, bar += 4) {
        const std::vector<Chord>& chords = section == 2 ? middle : home;
        playPads(mix, bar, chords, 0.11);
        // The last section has neither this bass nor a melody; only pads and the sparse bells
        // remain before the loop starts over.
        if (section != 4) {
            for (size_t b = 0; b < chords.size(); ++b)
                mix.add(bassTriangle(midiToHz(chords[b][0] - 12), 15 * mix.stepSeconds(), 1.0),
                        static_cast<double>((bar + static_cast<int>(b)) * 16), 0.30);
        }
        // The arpeggio thins out in the variation and the close, so the return of the theme feels like one.
        if (section == 0 || section == 3) playArpeggio(mix, bar, chords, {0, 1, 2, 3, 4, 3, 2, 1}, 2, 12, bells, 0.10);
        // Four steps per note gives four notes a bar, half as many as in the theme. On the first
        // chord they are 72, 79, 84, 79.
        if (section == 1 || section == 4) playArpeggio(mix, bar, chords, {0, 2, 4, 2}, 4, 12, softBells, 0.10);
        // In the middle chords the top note equals the root's octave, so this pattern starts by
        // repeating it: 81, 81, 76, 72 on the first chord.
        if (section == 2) playArpeggio(mix, bar, chords, {4, 3, 2, 1}, 2, 12, softBells, 0.08);
        if (section == 0) playBars(mix, bar, theme, flute, 0.22);
        if (section == 1) playBars(mix, bar, answer, flute, 0.20);
        if (section == 2) playBars(mix, bar, bridge, flute, 0.20);
        // The theme comes back an octave lower and a little quieter than at first.
        if (section == 3) playBars(mix, bar, theme, flute, 0.18, -12);
    }
    return mix.take();
}

// ---- menu ----------------------------------------------------------------------------------

[[nodiscard]] inline Buffer musicMenu() {
    LoopMixer mix(kMenuBpm, kMenuBars);
    // Eight chords fill one section, and each one doubles its root at the top. Bass, arpeggio and
    // pads all read these lists, so a changed chord reaches every layer.
    const std::vector<Chord> home = {{{60, 64, 67, 72}}, {{55, 59, 62, 67}}, {{57, 60, 64, 69}}, {{53, 57, 60, 65}},
                                     {{60, 64, 67, 72}}, {{55, 59, 62, 67}}, {{53, 57, 60, 65}}, {{55, 59, 62, 67}}};
    const std::vector<Chord> middle = {{{57, 60, 64, 69}}, {{53, 57, 60, 65}}, {{60, 64, 67, 72}}, {{55, 59, 62, 67}},
                                       {{57, 60, 64, 69}}, {{53, 57, 60, 65}}, {{55, 59, 62, 67}}, {{55, 59, 62, 67}}};
    const std::vector<std::string> theme = {
        "C5 . E5 . G5 . E5 . C6 - - . G5 . E5 .", "D5 . G5 . B5 . G5 . D6 - - . B5 . G5 .",
        "C5 . E5 . A5 . E5 . C6 - . . B5 . A5 .", "A5 - - . G5 - - . F5 . E5 . D5 . . .",
        "E5 . G5 . C6 . G5 . E6 - - . D6 . C6 .", "B5 . D6 . G5 . B5 . D6 - - . C6 . B5 .",
        "A5 . C6 . F5 . A5 . C6 - . . A5 . F5 .", "G5 - - . A5 - - . B5 . . . D6 - - -"};
    const std::vector<std::string> bridge = {
        "A5 - - . C6 - - . E6 - D6 . C6 - - .", "A5 - - - - - - . F5 . A5 . C6 - - .",
        "G5 - - . E5 - - . G5 . C6 . E6 - - .", "D6 - - - B5 - - - G5 - - - . . . .",
        "E6 - - . D6 - - . C6 - B5 . A5 - - .", "F5 - - . A5 - - . C6 - - . F6 - - .",
        "D6 - - . B5 - - . G5 - A5 . B5 - - .", "D6 - - - - - - - . . . . . . . ."};
    const auto lead = [](double hz, double gate, double vel) { return leadPulse(hz, gate, vel, 0.25); };
    const auto roundLead = [](double hz, double gate, double vel) { return leadPulse(hz, gate, vel, 0.5); };
    const auto bells = [](double hz, double, double vel) { return bell(hz, vel, 0.18); };
    const auto snareHit = [](double v, uint64_t s) { return snare(v, s); };

    // A: the theme. A2: the theme over busier hats with a bell counter-line. B: a softer middle in
    // half time. A3: the theme again, up front, ending on a fill that leads back to the top.
    for (int section = 0; section < 4; ++section) {
        // Four sections of eight bars start at bars 0, 8, 16 and 24.
        const int bar = section * 8;
        const std::vector<Chord>& chords = section == 2 ? middle : home;
        // Both branches name the vector type because a conditional expression cannot choose
        // between bare braced lists. Over root 60 the usual figure runs 48 60 48 60 55 60 48 60.
        playBass(mix, bar, chords, section == 2 ? std::vector<int>{0, 0, 7, 0, 12, 0, 7, 0}
                                                : std::vector<int>{0, 12, 0, 12, 7, 12, 0, 12},
                 bassTriangle, 0.42);
        playArpeggio(mix, bar, chords, section == 2 ? std::vector<int>{0, 2, 1, 3} : std::vector<int>{0, 1, 2, 4}, 1, 0,
                     chipArp, section == 2 ? 0.04 : 0.06);
        // The middle brings its own melody, pads and drums, then skips the rest of the loop body
        // so the main lead and beat do not sound over it. Its snare falls once a bar, on step 8,
        // instead of on steps 4 and 12.
        if (section == 2) {
            playBars(mix, bar, bridge, roundLead, 0.13);
            playPads(mix, bar, chords, 0.05);
            playDrumBars(mix, bar, 8, "x.........x.....", kKick, 0.50, 1);
            playDrumBars(mix, bar, 8, "........x.......", snareHit, 0.22, 2);
            playDrumBars(mix, bar, 8, "x.x.x.x.x.x.x.x.", kClosedHat, 0.12, 3);
            continue;
        }
        playBars(mix, bar, theme, lead, section == 3 ? 0.18 : 0.16);
        // Quarter-note bells an octave up, falling and rising: 84, 79, 76, 79 over the first
        // chord.
        if (section == 1) playArpeggio(mix, bar, chords, {4, 2, 1, 2}, 4, 12, bells, 0.07);
        // In the last section kick and snare stop after seven bars, which leaves bar 31 free for
        // the fill below. The hats keep going through it.
        playDrumBars(mix, bar, section == 3 ? 7 : 8, "x.....x.x.......", kKick, 0.55, 1);
        playDrumBars(mix, bar, section == 3 ? 7 : 8, "....x.......x...", snareHit, 0.22, 2);
        playDrumBars(mix, bar, 8, section == 1 ? "xoxoxoxoxoxoxoxo" : "..x...x...x...xo", kClosedHat, 0.20, 3);
    }
    playDrums(mix, "x.....x.x...x...", 31 * kStepsPerBar, kKick, 0.55, 4);
    playDrums(mix, "....x...x.x.xxxx", 31 * kStepsPerBar, [](double v, uint64_t s) { return snare(v, s); }, 0.22, 5);
    playDrums(mix, "x", 0, kOpenHat, 0.20, 6);  // a lift as the loop comes round after the fill
    Buffer out = mix.take();
    // The drive is applied after take() because it is non-linear: it has to shape the sum of all
    // parts, and anything meant to be shaped with them must be added earlier.
    glue(out, kMenuGlue);
    return out;
}

// ---- gameplay ------------------------------------------------------------------------------

/// Eight bars of the run's groove from `firstBar`; `full` adds the syncopated kick and the open hat.
inline void gameplayGroove(LoopMixer& mix, int firstBar, int bars, bool full) {
    const auto snareHit = [](double v, uint64_t s) { return snare(v, s); };
    for (int b = 0; b < bars; ++b) {
        const int at = (firstBar + b) * kStepsPerBar;
        // Odd bars are counted from `firstBar`, not from the start of the song, so the variation
        // lands on the second bar of each pair wherever the groove begins.
        const bool odd = b % 2 == 1;
        playDrums(mix, full && odd ? "x...x...x...x.x." : "x...x...x...x...", at, kKick, 0.62, 4);
        playDrums(mix, "....x.......x...", at, snareHit, 0.38, 5);
        // With `full`, the closed hat goes silent after step 12 in odd bars, making room for the
        // open hat on step 13. Change the two patterns together.
        playDrums(mix, full && odd ? "xoxoxoxoxoxox..." : "xoxoxoxoxoxoxoxo", at, kClosedHat, 0.16, 6);
        if (full && odd) playDrums(mix, ".............x..", at, kOpenHat, 0.16, 7);
    }
}

// Sections are placed by literal bar numbers: 0, 4, 12, 20, 28 and 32. Lengthening one means
// shifting the first bar of every call after it, along with the fill and kGameplayBars.
[[nodiscard]] inline Buffer musicGameplay() {
    LoopMixer mix(kGameplayBpm, kGameplayBars);
    const std::vector<Chord> home = {{{57, 60, 64, 69}}, {{53, 57, 60, 65}}, {{60, 64, 67, 72}}, {{55, 59, 62, 67}},
                                     {{57, 60, 64, 69}}, {{53, 57, 60, 65}}, {{60, 64, 67, 72}}, {{55, 59, 62, 67}}};
    const std::vector<Chord> middle = {{{50, 53, 57, 62}}, {{57, 60, 64, 69}}, {{52, 56, 59, 64}}, {{57, 60, 64, 69}},
                                       {{53, 57, 60, 65}}, {{55, 59, 62, 67}}, {{52, 56, 59, 64}}, {{52, 56, 59, 64}}};
    const std::vector<Chord> turn = {{{53, 57, 60, 65}}, {{55, 59, 62, 67}}, {{52, 56, 59, 64}}, {{52, 56, 59, 64}}};
    const std::vector<std::string> theme = {
        "E5 . E5 . A5 . E5 . G5 - E5 . D5 . C5 .", "C5 . C5 . F5 . C5 . E5 - C5 . A4 . C5 .",
        "G4 . C5 . E5 . G5 . E5 - D5 . C5 . D5 .", "B4 . D5 . G5 . D5 . B4 - D5 . G5 - - .",
        "A5 - - . G5 - E5 . A5 - - . C6 - B5 .", "A5 - - . F5 - A5 . C6 - - . A5 - G5 .",
        "G5 - - . E5 - G5 . C6 - - . D6 - C6 .", "B5 - - . D6 - B5 . G5 - - . B5 - D6 ."};
    const std::vector<std::string> bridge = {
        "D5 . F5 . A5 - F5 . D6 - - . A5 . F5 .", "E5 . A5 . C6 - A5 . E6 - - . C6 . A5 .",
        "G#5 - - . B5 - - . E6 - D6 . B5 - G#5 .", "A5 - - - - - - . C6 - B5 . A5 - - .",
        "A5 . C6 . F6 - - . E6 - D6 . C6 - A5 .", "B5 . D6 . G6 - - . F6 - E6 . D6 - B5 .",
        "G#5 - - . B5 - - . D6 - - . E6 - - .", "E6 - - - - - - - B5 . G#5 . E5 . B4 ."};
    const auto lead = [](double hz, double gate, double vel) { return leadPulse(hz, gate, vel, 0.5); };
    const auto thinLead = [](double hz, double gate, double vel) { return leadPulse(hz, gate, vel, 0.125); };
    // The root on every 8th, jumping an octave on the third and seventh: over root 57 that is 45
    // 45 57 45 45 45 57 45.
    const std::vector<int> drive = {0, 0, 12, 0, 0, 0, 12, 0};

    // Build-up (4 bars), theme (8), bridge (8), theme doubled (8), breakdown (4), turnaround (4).
    const std::vector<Chord> build(home.begin(), home.begin() + 4);
    playBass(mix, 0, build, drive, bassSaw, 0.50);
    playDrumBars(mix, 0, 4, "x...x...x...x...", kKick, 0.62, 12);
    // The hats join halfway through the build-up, in bars 2 and 3.
    playDrumBars(mix, 2, 2, "xoxoxoxoxoxoxoxo", kClosedHat, 0.14, 13);

    playBass(mix, 4, home, drive, bassSaw, 0.50);
    // Six entries against 16 steps shift the accents within the bar: the pattern restarts on steps
    // 0, 6 and 12, then again at the bar line.
    playArpeggio(mix, 4, home, {0, 1, 2, 4, 2, 1}, 1, 0, chipArp, 0.05);
    playBars(mix, 4, theme, lead, 0.14);
    gameplayGroove(mix, 4, 8, true);

    playBass(mix, 12, middle, {0, 12, 0, 12, 0, 12, 0, 12}, bassSaw, 0.46);
    playArpeggio(mix, 12, middle, {0, 2, 1, 3}, 2, 12, chipArp, 0.04);
    playBars(mix, 12, bridge, thinLead, 0.13);
    // Without `full`, every bar of the bridge has the same plain beat.
    gameplayGroove(mix, 12, 8, false);

    playBass(mix, 20, home, drive, bassSaw, 0.50);
    playArpeggio(mix, 20, home, {0, 1, 2, 4, 2, 1}, 1, 12, chipArp, 0.04);
    playBars(mix, 20, theme, lead, 0.14);
    // The doubling line is the same theme an octave up on the thinner pulse, at less than half the
    // lead's gain so that it colours the lead without covering it.
    playBars(mix, 20, theme, thinLead, 0.06, 12);
    gameplayGroove(mix, 20, 8, true);

    const std::vector<Chord> breakdown(home.begin(), home.begin() + 4);
    playPads(mix, 28, breakdown, 0.10);
    // Eight zeros keep the bass on the root with no octave jumps, and its lower gain sets the
    // breakdown apart.
    playBass(mix, 28, breakdown, {0, 0, 0, 0, 0, 0, 0, 0}, bassSaw, 0.36);
    playDrumBars(mix, 28, 4, "x.......x.......", kKick, 0.55, 14);
    playDrumBars(mix, 30, 2, "..x...x...x...x.", kClosedHat, 0.12, 15);

    playBass(mix, 32, turn, drive, bassSaw, 0.50);
    playArpeggio(mix, 32, turn, {0, 1, 2, 4, 2, 1}, 1, 0, chipArp, 0.05);
    playBars(mix, 32, {"A5 - - . C6 - A5 . F5 - - . A5 - C6 .", "B5 - - . D6 - B5 . G5 - - . B5 - D6 .",
                       "E6 - - - - - - - D6 - - - B5 - - -", "E6 - - - - - - - B5 . G#5 . E5 . B4 ."},
             lead, 0.14);
    // Only three bars of groove, 32 to 34, because the fill supplies the drums of bar 35.
    gameplayGroove(mix, 32, 3, true);
    const int fill = 35 * kStepsPerBar;
    playDrums(mix, "x.......x...x...", fill, kKick, 0.62, 8);
    // The snare thickens to a hit on every step from 9 onward, while the closed hat stops after
    // step 10 to leave the end of the bar to it.
    playDrums(mix, "....x..x.oxoxxxx", fill, [](double v, uint64_t s) { return snare(v, s); }, 0.34, 9);
    playDrums(mix, "x.x.x.x.x.x.....", fill, kClosedHat, 0.16, 10);
    playDrums(mix, "x", 0, kOpenHat, 0.22, 11);  // crash-like lift as the loop comes round after the fill
    Buffer out = mix.take();
    glue(out, kGameplayGlue);
    return out;
}

}  // namespace synth
