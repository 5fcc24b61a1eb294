// Autoplay sessions of different seeds record their runs; each run is played again headless
// and in a window, and its digest must equal the recorded one. A replay that parts from its
// recording names the first frame where it did (state checks every frame here).
//
// Scripted sessions of many seeds play runs through every route input takes (keys, buttons,
// clicks in the window, a gamepad, focus lost and back, trips to the background, clock jumps,
// the frame saver, reduced motion, the ghost on and off); every run they keep must replay with
// every one of its state checks (one per frame) as recorded.
//
// `make test` plays a handful of short sessions; the full form is
// `PUKA_DIVERGENCE_SEEDS=50 PUKA_DIVERGENCE_FRAMES=7200 PUKA_DIVERGENCE_SCRIPTED=110 build/release/test_replay --gtest_filter='Divergence*'`
// (`make divergence`).
#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include "ReplayProcess.h"
#include "replay/Recording.h"

namespace puka::test {
namespace {

int fromEnv(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

struct Played {
    bool ok = false;
    std::string report;
};

Played playBack(const std::string& run, bool windowed) {
    std::vector<std::string> args = {"--replay", run, "--stats"};
    if (windowed) args.insert(args.end(), {"--speed", "64"});
    else args.insert(args.begin(), "--headless");
    RunResult r = runPuka(args, windowed);
    auto v = r.values();
    Played p;
    p.ok = r.exitCode == 0 && !v["stats.replay_digest"].empty() && v["stats.replay_digest"] == v["stats.recorded_digest"];
    p.report = (windowed ? "windowed: " : "headless: ") + std::string("exit ") + std::to_string(r.exitCode) + ", " + r.err;
    return p;
}

TEST(Divergence, AutoplayRunsOfManySeedsPlayAgainToTheirRecordedDigests) {
    const int seeds = fromEnv("PUKA_DIVERGENCE_SEEDS", 3);
    const int frames = fromEnv("PUKA_DIVERGENCE_FRAMES", 2400);
    const bool windows = canOpenWindows();
    if (!windows) std::cout << "[ note ] xvfb-run is not installed: replays are checked headless only\n";
    int runs = 0, gameOvers = 0;
    long recordedFrames = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir data("puka-divergence");
        // Seed 1 plays the tutorial run of a new player; the others normal runs from one heart.
        if (seed > 1) stageProfile(data.path(), 1);
        // Checks every frame, and a pilot that misjudges a quarter of the obstacles, so runs end.
        writeFile(data.file("checks.json"), R"({"replayCheckEvery": 1, "autoplayMissChance": 0.25})");
        RunResult session = runPuka({"--headless", "--autoplay", "--seed", std::to_string(seed), "--frames",
                                         std::to_string(frames), "--data-dir", data.path(), "--settings",
                                         data.file("checks.json")});
        ASSERT_EQ(session.exitCode, 0) << session.err;
        auto kept = keptRuns(data.path());
        EXPECT_FALSE(kept.empty()) << "the session recorded no run";
        for (auto& run : kept) {
            SCOPED_TRACE(run);
            ++runs;
            Played headless = playBack(run, false);
            EXPECT_TRUE(headless.ok) << headless.report;
            if (windows) {
                Played windowed = playBack(run, true);
                EXPECT_TRUE(windowed.ok) << windowed.report;
            }
            RunResult info = runPuka({"--headless", "--replay", run});
            gameOvers += info.values()["replay.game_over"] == "true";
            recordedFrames += std::atol(info.values()["replay.frames"].c_str());
        }
    }
    std::cout << "[ note ] " << seeds << " seeds, " << runs << " runs (" << gameOvers << " to game over), "
              << recordedFrames << " recorded frames, played " << (windows ? "headless and windowed" : "headless")
              << "\n";
}

/// A random but seeded player of runs: every way input reaches a run, in random order.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(std::uint64_t seed) : rng_(seed) {}

    /// The session: a few runs from the menu, each played with random input and ended by a game
    /// over, the way home or a retry (sometimes pressed while the window is away).
    std::string session(int runs) {
        std::string s = kOpenMenu;
        for (int run = 0; run < runs; ++run) {
            s += "try press playEndless\nseconds 8\n";
            s += pick({"try press startGame\n", "key enter\n", "key space\n", "key pad:a\n"}) + frames(1, 30);
            int steps = static_cast<int>(between(12, 30));
            for (int i = 0; i < steps; ++i) s += step();
            s += ending();
        }
        return s;
    }

private:
    std::string step() {
        switch (between(0, 13)) {
            case 0: return pick({"key space\n", "key pad:a\n", "try press Jump\n"}) + frames(1, 40);
            case 1: return pick({"key 1\n", "key 2\n", "key 3\n", "key 4\n"}) + frames(1, 40);
            case 2: return pick({"try press btnShield\n", "try press btnGuns\n", "try press btnMagnet\n", "try press btnSupport\n"}) + frames(1, 40);
            case 3: return pause() + frames(1, 90) + resume() + frames(1, 240);
            case 4: return "focus lost\n" + frames(1, 120) + "focus back\n" + frames(1, 60);
            case 5: return "suspend +" + std::to_string(between(1, 900)) + "s\n" + frames(1, 60);
            case 6: return std::string(between(0, 3) == 0 ? "clock -" : "clock +") + std::to_string(between(1, 180)) + "m\n" + frames(1, 30);
            case 7: return "tap " + std::to_string(between(0, 1279)) + " " + std::to_string(between(0, 719)) + "\n" + frames(1, 30);
            case 8: {
                // Two presses in one frame, as an impatient player's doubled tap.
                std::string n = std::to_string(between(0, 999));
                return "press any " + n + "\npress any " + n + "\n" + frames(1, 20);
            }
            case 9: return "key space\nkey space\n" + frames(1, 20);  // twice in one frame
            case 10: return pause() + "focus lost\n" + frames(1, 60) + "focus back\n" + resume() + frames(1, 120);
            default: return frames(20, 300);
        }
    }
    std::string pause() { return pick({"key escape\n", "key pad:start\n", "try press pauseGame\n", "tap 1220 46\n"}); }
    // The resume button's centre on the screen is 640,282, below "PAUSED".
    std::string resume() { return pick({"try press resumeGame\n", "tap 640 282\n", "key escape\n", "key pad:start\n"}); }
    std::string ending() {
        const std::string after = "seconds 8\ntry press rateMaybe\ntry tap DailyRewardsInterface.buttonCloseWindow\nframes 10\n";
        switch (between(0, 3)) {
            case 0: return "try press pauseGame\ntry press backToHome\n" + after;
            case 1: return "try press pauseGame\ntry press retryGame\nseconds 9\ntry press startGame\nseconds 3\n"
                           "try press pauseGame\ntry press backToHome\n" + after;
            case 2: return "try press pauseGame\nfocus lost\ntry press retryGame\n" + frames(1, 60) +
                           "focus back\nseconds 9\nkey enter\nseconds 2\ntry press pauseGame\ntry press backToHome\n" + after;
            default: return "seconds 60\n" + pick({"try press claimReward\n", "try press claimRewardX2\n"}) +
                            "frames 5\ntry press HomeOver\ntry press pauseGame\ntry press backToHome\n" + after;
        }
    }
    std::string frames(long lo, long hi) { return "frames " + std::to_string(between(lo, hi)) + "\n"; }
    long between(long lo, long hi) { return lo + static_cast<long>(rng_() % static_cast<std::uint64_t>(hi - lo + 1)); }
    std::string pick(std::initializer_list<const char*> options) {
        return *(options.begin() + between(0, static_cast<long>(options.size()) - 1));
    }
    std::mt19937_64 rng_;
};

TEST(Divergence, ScriptedRunsOfManySeedsReplayStateCheckByStateCheck) {
    const int seeds = fromEnv("PUKA_DIVERGENCE_SCRIPTED", 4);
    int runs = 0, sessions = 0;
    long checks = 0, frames = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("scripted seed " + std::to_string(seed));
        TempDir data("puka-divergence-scripted");
        // The comfort settings a session starts with, so the frame saver, reduced motion and the
        // ghost are on in some seeds and off in others.
        std::string stage = "prefs-set Mtutorial int 1\nprefs-set Mheart int 40\nprefs-set Menergy int 40\n"
                            "prefs-set Mmagnet int 20\nprefs-set Mgun int 20\nprefs-set Msupport int 20\n"
                            "prefs-set Vshield1 int 20\n";
        if (seed % 3 == 0) stage += "prefs-set FrameSaver int 1\n";
        if (seed % 4 == 1) stage += "prefs-set ReducedMotion int 1\n";
        if (seed % 5 == 2) stage += "prefs-set Ghost int 0\n";
        ASSERT_EQ(runScript(data.path(), stage).exitCode, 0);
        writeFile(data.file("checks.json"), R"({"replayCheckEvery": 1})");
        ScriptRun how;
        how.seed = std::to_string(seed);
        how.extra = {"--settings", data.file("checks.json")};
        RunResult session = runScript(data.path(), ScriptedPlayer(static_cast<std::uint64_t>(seed)).session(3), how);
        ASSERT_EQ(session.exitCode, 0) << session.err;
        ++sessions;
        auto kept = keptRuns(data.path());
        EXPECT_FALSE(kept.empty()) << "the session recorded no run";
        for (const std::string& run : kept) {
            SCOPED_TRACE(run);
            auto rec = readRecording(run);
            ASSERT_TRUE(rec) << rec.error();
            ++runs;
            checks += static_cast<long>(rec->checks.size());
            frames += rec->frames;
            RunResult played = runPuka({"--headless", "--replay", run, "--stats"}, false, 60);
            EXPECT_EQ(played.exitCode, 0) << played.err;
        }
    }
    std::cout << "[ note ] " << sessions << " scripted sessions, " << runs << " kept runs, " << frames << " frames, "
              << checks << " state checks compared, played headless\n";
}

}  // namespace
}  // namespace puka::test
