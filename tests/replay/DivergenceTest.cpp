// Autoplay sessions of different seeds record their runs; each run is played again headless
// and in a window, and its digest must equal the recorded one. A replay that parts from its
// recording names the first frame where it did (state checks every frame here).
//
// `make test` plays a handful of short sessions; the full form is
// `PUKA_DIVERGENCE_SEEDS=50 PUKA_DIVERGENCE_FRAMES=7200 build/release/test_replay --gtest_filter='Divergence*'`
// (`make divergence`).
#include <cstdlib>

#include <gtest/gtest.h>

#include "ReplayProcess.h"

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

}  // namespace
}  // namespace puka::test
