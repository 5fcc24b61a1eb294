#include "support/Monkey.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include "support/GameProcess.h"

namespace puka::test {

namespace {

constexpr const char* kClock = "2026-03-01T09:00:00";

/// One kind of step and how often it comes, out of the weights' sum.
struct Move {
    int weight;
    std::string (*make)(std::mt19937_64& rng);
};

long pick(std::mt19937_64& rng, long lo, long hi) { return lo + static_cast<long>(rng() % static_cast<std::uint64_t>(hi - lo + 1)); }
std::string framesOf(std::mt19937_64& rng, long lo, long hi) { return "frames " + std::to_string(pick(rng, lo, hi)) + "\n"; }

const Move kMoves[] = {
    {40, [](std::mt19937_64& r) { return "press any " + std::to_string(pick(r, 0, 999)) + "\n" + framesOf(r, 1, 90); }},
    {10, [](std::mt19937_64& r) { return "tap " + std::to_string(pick(r, 0, 1279)) + " " + std::to_string(pick(r, 0, 719)) + "\n" + framesOf(r, 1, 30); }},
    {16, [](std::mt19937_64& r) { return "key space\n" + framesOf(r, 1, 40); }},
    {8, [](std::mt19937_64& r) { return "key escape\n" + framesOf(r, 1, 60); }},
    {3, [](std::mt19937_64& r) { return "key enter\n" + framesOf(r, 1, 60); }},
    {4, [](std::mt19937_64& r) { return "key " + std::to_string(pick(r, 1, 4)) + "\n" + framesOf(r, 1, 40); }},
    {3, [](std::mt19937_64& r) { return "focus lost\n" + framesOf(r, 1, 120) + "focus back\n" + framesOf(r, 1, 30); }},
    {2, [](std::mt19937_64& r) { return "suspend +" + std::to_string(pick(r, 1, 900)) + "s\n" + framesOf(r, 1, 30); }},
    {2, [](std::mt19937_64& r) {
         long minutes = pick(r, 1, 180);
         return std::string(r() % 4 == 0 ? "clock -" : "clock +") + std::to_string(minutes) + "m\n" + framesOf(r, 1, 30);
     }},
    {12, [](std::mt19937_64& r) { return framesOf(r, 30, 600); }},
    // Play and start are reached by random presses too, but rarely among a menu's many buttons:
    // these keep runs, tutorials and their ways out in every session.
    {5, [](std::mt19937_64& r) { return "try press playEndless\n" + framesOf(r, 1, 400); }},
    {5, [](std::mt19937_64& r) { return "try press startGame\n" + framesOf(r, 1, 120); }},
    // Two presses inside one frame: the doubled taps of an impatient player.
    {7, [](std::mt19937_64& r) {
         std::string n = std::to_string(pick(r, 0, 999));
         return "press any " + n + "\npress any " + n + "\n" + framesOf(r, 1, 20);
     }},
};

long framesIn(const std::string& step) {
    long n = 0;
    std::istringstream in(step);
    for (std::string word; in >> word;)
        if (word == "frames") {
            long f = 0;
            in >> f;
            n += f;
        }
    return n;
}

std::string header(std::uint64_t seed) {
    std::string h = "# monkey session, seed " + std::to_string(seed) + "\n";
    if (seed % 2 == 1) h += "prefs-set Mtutorial int 1\n";
    return h;
}

struct Outcome {
    bool failed = false;
    int failedStep = -1;  // -1: not a check (a crash, a hang, a broken read-back)
    std::string message;
    std::map<std::string, int> stepsIn;  // steps that ended in each scene
    std::vector<std::size_t> relaunches;  // steps after which the game had quit and was started again
};

int linesIn(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

/// Every kept recording of the session replays to its recorded end, state check by state check
/// (`--replay` exits 0): empty, or what the first one that did not said.
std::string unplayableRecording(const std::string& dataDir, int timeoutSeconds) {
    std::error_code ec;
    std::vector<std::string> kept;
    for (auto& f : std::filesystem::directory_iterator(dataDir + "/replays", ec))
        if (f.path().extension() == ".pukareplay") kept.push_back(f.path().string());
    std::sort(kept.begin(), kept.end());
    for (const std::string& file : kept) {
        RunResult r = runGame({PUKA_BINARY, "--headless", "--replay", file}, dataDir + "/replay-out.txt", "", timeoutSeconds);
        if (r.exitCode != 0)
            return "the kept recording " + std::filesystem::path(file).filename().string() + " does not replay (exit " +
                   std::to_string(r.exitCode) + "): " + r.out + "\n";
    }
    return "";
}

/// Runs header + steps[0..count) in a fresh folder. A step that quits the game (a random tap
/// on an exit button) ends that launch; the next steps run in a new launch on the same folder,
/// as a player would start the game again. On a pass, a last launch checks that the store
/// reads back the profile the session ended with.
Outcome runPrefix(std::uint64_t seed, const std::vector<MonkeyStep>& steps, std::size_t count, int timeoutSeconds) {
    TempDir dir("puka_monkey_" + std::to_string(seed));
    ScriptRun how;
    how.seed = std::to_string(seed);
    how.clock = kClock;
    how.timeoutSeconds = timeoutSeconds;
    Outcome o;
    std::string profile;
    for (std::size_t from = 0; from < count;) {
        std::string script = from == 0 ? header(seed) : "";
        std::vector<int> lastLineOf;
        for (std::size_t i = from; i < count; ++i) {
            script += steps[i];
            lastLineOf.push_back(linesIn(script));
        }
        script += "print profile\n";
        RunResult r = runScript(dir.file("data"), script, how);
        std::size_t done = 0;
        std::istringstream lines(r.out);
        for (std::string l; std::getline(lines, l);)
            if (l.rfind("scene = ", 0) == 0) ++o.stepsIn[l.substr(8)], ++done;
        if (r.exitCode != 0) {
            o.failed = true;
            o.message = r.exitCode == 2 ? r.err : "the game ended with code " + std::to_string(r.exitCode) + "\n" + r.err;
            int at = 0;
            if (r.exitCode == 2 && std::sscanf(r.err.c_str(), "script line %d", &at) == 1)
                for (std::size_t i = 0; i < lastLineOf.size(); ++i)
                    if (at <= lastLineOf[i]) {
                        o.failedStep = static_cast<int>(from + i);
                        break;
                    }
            return o;
        }
        auto values = r.values();
        if (values.count("profile")) {
            profile = values["profile"];
            break;
        }
        from += done + 1;  // the game quit inside step `from + done`
        o.relaunches.push_back(from);
    }
    if (profile.empty()) return o;  // the last step quit the game: nothing left to compare
    RunResult back = runScript(dir.file("data"), "print profile\n", how);
    if (back.exitCode != 0 || back.values()["profile"] != profile) {
        o.failed = true;
        o.message = "after a restart the store reads back\n  " + back.values()["profile"] + "\nwhere the session ended with\n  " + profile + "\n";
        return o;
    }
    if (std::string bad = unplayableRecording(dir.file("data"), timeoutSeconds); !bad.empty()) {
        o.failed = true;
        o.message = bad;
    }
    return o;
}

}  // namespace

std::vector<MonkeyStep> monkeySteps(std::uint64_t seed, double gameMinutes) {
    std::mt19937_64 rng(seed);
    int total = 0;
    for (const Move& m : kMoves) total += m.weight;
    std::vector<MonkeyStep> steps;
    long frames = 0, goal = static_cast<long>(gameMinutes * 60 * 60);
    while (frames < goal) {
        int roll = static_cast<int>(rng() % static_cast<std::uint64_t>(total));
        const Move* move = kMoves;
        while (roll >= move->weight) roll -= (move++)->weight;
        MonkeyStep step = move->make(rng) + "check\nprint scene\n";
        frames += framesIn(step);
        steps.push_back(std::move(step));
    }
    return steps;
}

std::string MonkeyResult::script() const {
    std::string s = header(seed);
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::find(relaunches.begin(), relaunches.end(), i) != relaunches.end())
            s += "# the game has quit: start it again on the same folder with the lines below\n";
        s += prefix[i];
    }
    return s;
}

std::string MonkeyResult::report() const {
    std::ostringstream out;
    out << "monkey seed " << seed << ": ";
    if (passed) {
        out << "every invariant held over " << steps() << " steps, " << frames << " frames (" << frames / 3600.0
            << " min of game time), " << relaunches.size() << " restarts after a quit; steps ending in";
        for (const auto& [scene, n] : stepsIn) out << " " << scene << " " << n;
        out << "\n";
        return out.str();
    }
    out << "FAILED after " << prefix.size() << " steps: " << failure << "\n"
        << "reproduce: puka --headless --seed " << seed << " --clock " << kClock << " --data-dir NEW_FOLDER --script FILE\n"
        << "with FILE:\n"
        << script();
    return out.str();
}

MonkeyResult runMonkey(std::uint64_t seed, const std::vector<MonkeyStep>& steps, int timeoutSeconds) {
    MonkeyResult result;
    result.seed = seed;
    for (const auto& s : steps) result.frames += framesIn(s);
    Outcome whole = runPrefix(seed, steps, steps.size(), timeoutSeconds);
    result.stepsIn = whole.stepsIn;
    result.relaunches = whole.relaunches;
    if (!whole.failed) return result;
    result.passed = false;
    result.failure = whole.message;
    std::size_t shortest = steps.size();
    if (whole.failedStep >= 0) {
        // Every check before it passed, and the session is deterministic: the prefix ending in
        // the failing step is the shortest that fails.
        shortest = static_cast<std::size_t>(whole.failedStep) + 1;
    } else {
        // A crash, a hang or a broken read-back: the shortest failing prefix by bisection.
        std::size_t lo = 0, hi = steps.size();  // prefix lo passes, prefix hi fails
        while (hi - lo > 1) {
            std::size_t mid = lo + (hi - lo) / 2;
            (runPrefix(seed, steps, mid, timeoutSeconds).failed ? hi : lo) = mid;
        }
        shortest = hi;
    }
    result.prefix.assign(steps.begin(), steps.begin() + static_cast<long>(shortest));
    std::erase_if(result.relaunches, [&](std::size_t at) { return at >= shortest; });
    if (whole.failedStep >= 0 && !runPrefix(seed, steps, shortest, timeoutSeconds).failed)
        result.failure += "(the prefix alone did not fail again: something in the session is not deterministic)\n";
    result.frames = 0;
    for (const auto& s : result.prefix) result.frames += framesIn(s);
    return result;
}

}  // namespace puka::test
