// The monkey: long random but seeded input sessions through the real binary, with the
// session's invariants checked after every step. A failure is reported with its seed and the
// shortest prefix of steps that reproduces it, as a script anyone can run again.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace puka::test {

/// One random step: a few script lines of input and waiting, ending in "check".
using MonkeyStep = std::string;

/// The session of `seed`: random presses of whatever button is reachable, taps anywhere,
/// Space, Esc, Enter, the skill keys, focus loss and return, trips to the background and clock jumps, for about
/// `gameMinutes` of game time. Odd seeds start with the tutorial done (normal runs), even
/// seeds with a fresh profile (intro, consent, tutorial).
std::vector<MonkeyStep> monkeySteps(std::uint64_t seed, double gameMinutes);

struct MonkeyResult {
    std::uint64_t seed = 0;
    bool passed = true;
    long frames = 0;                  // frames of the steps run (1/60 s of game time each, when not paused)
    std::string failure;              // what broke, as the game reported it
    std::vector<MonkeyStep> prefix;   // the shortest prefix of the steps that fails the same way
    std::map<std::string, int> stepsIn;  // steps of the whole session that ended in each scene
    std::vector<std::size_t> relaunches;  // steps before which the game, having quit, was started again
    [[nodiscard]] int steps() const {
        int n = 0;
        for (const auto& [scene, count] : stepsIn) n += count;
        return n;
    }
    [[nodiscard]] std::string script() const;  // the prefix as a script to run again
    [[nodiscard]] std::string report() const;  // seed, failure and how to reproduce it
};

/// Runs `steps` of `seed` in a fresh data folder, then restarts the game on that folder and
/// checks that it reads back the profile the session ended with, and that every recording the
/// session kept replays as recorded. On a failure the prefix is
/// shrunk to the shortest one that still fails.
MonkeyResult runMonkey(std::uint64_t seed, const std::vector<MonkeyStep>& steps, int timeoutSeconds = 600);

}  // namespace puka::test
