// The verification child: walls up, then the game booted headless on a data folder of its own,
// the recording played frame by frame, and every state check, the cat's path and the outcome
// compared with what the recording claims. Only a run that agrees in all of them is verified,
// and its time is the one this replay measured.
#include <filesystem>
#include <iostream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/Run.h"
#include "replay/ReplayPlayer.h"
#include "server/Sandbox.h"
#include "server/Verifier.h"

namespace puka::server {

namespace {

std::string firstDifference(const std::vector<std::uint32_t>& played, const Recording& rec) {
    std::size_t n = std::min(played.size(), rec.checks.size());
    for (std::size_t k = 0; k < n; ++k)
        if (played[k] != rec.checks[k])
            return "state check " + std::to_string(k + 1) + " (frame " + std::to_string((k + 1) * rec.checkEvery - 1) +
                   ") does not match";
    return "the replay made " + std::to_string(played.size()) + " state checks, the recording has " +
           std::to_string(rec.checks.size());
}

/// Why the replay does not stand for the recording, or empty when it does in every respect.
std::string disagreement(const ReplayPlayer& p, const Recording& rec) {
    if (!p.done() || p.framesPlayed() != rec.frames)
        return "the replay ended after " + std::to_string(p.framesPlayed()) + " of its " + std::to_string(rec.frames) +
               " frames";
    // Each check is compared here, whatever the player concluded from them.
    if (!p.divergence().empty()) return "a state check did not match: " + p.divergence();
    if (p.track().checks() != rec.checks) return firstDifference(p.track().checks(), rec);
    const RunOutcome& o = p.outcome();
    if (o.time != rec.outcome.time)
        return "the time does not match: the recording claims " + std::to_string(rec.outcome.time) + " s, the replay ran " +
               std::to_string(o.time) + " s";
    if (!(o == rec.outcome)) return "the outcome does not match the recording";
    if (p.track().path() != rec.path) return "the cat's path does not match the recording";
    if (!o.gameOver) return "the run did not end in a game over";
    // And the player's own judgement, should it ever look at more than the above.
    if (!p.matched()) return "the replay did not match the recording";
    return {};
}

/// Where the verdict goes: the pipe the parent reads. The game's own lines on standard output
/// go to the log instead, so nothing it prints can pass for a verdict.
int answerFd = -1;

void answer(bool verified, double time, const std::string& reason, bool fault = false) {
    std::string line =
        nlohmann::json{{"verified", verified}, {"time", time}, {"reason", reason}, {"fault", fault}}.dump() + "\n";
    for (std::size_t off = 0; off < line.size();) {
        ssize_t n = write(answerFd, line.data() + off, line.size() - off);
        if (n <= 0) return;
        off += static_cast<std::size_t>(n);
    }
}

}  // namespace

int verifyChild(const std::string& file, const std::string& assets) {
    answerFd = dup(1);
    dup2(2, 1);
    std::error_code ec;
    std::string folder = std::filesystem::current_path(ec).string();
    SandboxReport walls = enterSandbox(folder);
    if (!walls.note.empty()) std::cerr << "puka-server: verifier: " << walls.note << "\n";
    auto rec = readRecording(file);
    if (!rec) return answer(false, 0, rec.error()), 0;
    Options o;
    o.headless = true;
    o.replay = file;
    o.assetsDir = assets;
    o.seeded = true;
    auto app = boot(o);
    if (!app) return answer(false, 0, "the game could not start: " + app.error(), true), 0;
    App& a = **app;
    Recording copy = *rec;
    a.player->setKeepMoments(false);  // played straight through: nothing seeks
    if (auto s = a.player->start(*a.engine, std::move(copy), "Verify", false); !s)
        return answer(false, 0, "it cannot be played: " + s.error()), 0;
    Stats stats;
    (void)runHeadless(a, stats);
    std::string why = disagreement(*a.player, *rec);
    answer(why.empty(), why.empty() ? a.player->outcome().time : 0, why);
    return 0;
}

}  // namespace puka::server
