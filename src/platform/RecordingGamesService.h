// Games-service double: a local player whose sign-in outcome the test chooses; records
// every call so tests can check what the game reported, and that nothing was sent while
// signed out (the service itself drops such reports, like the real one).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "services/GamesService.h"

namespace puka {

class RecordingGamesService final : public GamesService {
public:
    bool signInSucceeds = true;

    int initializeCalls = 0;
    int activateCalls = 0;
    int signInCalls = 0;
    bool debugLog = false;
    int leaderboardShown = 0;
    int achievementsShown = 0;
    /// Calls that reached the service, signed in or not (the game should not send while signed out).
    int callsWhileSignedOut = 0;
    std::vector<std::pair<std::string, std::int64_t>> scores;   // accepted reports: leaderboard, score
    std::vector<std::pair<std::string, double>> progress;       // accepted reports: achievement, percent

    void initialize(const GamesClientConfiguration&) override { ++initializeCalls; }
    void setDebugLog(bool on) override { debugLog = on; }
    GamesService* activate() override {
        ++activateCalls;
        return this;
    }
    [[nodiscard]] bool isSignedIn() const override { return signedIn_; }
    void signIn(std::function<void(bool)> done) override {
        ++signInCalls;
        signedIn_ = signInSucceeds;
        if (done) done(signedIn_);
    }
    void signOut() { signedIn_ = false; }
    void reportScore(std::int64_t score, const std::string& id, std::function<void(bool)> done) override {
        if (!accept()) return;
        scores.emplace_back(id, score);
        if (done) done(true);
    }
    void reportProgress(const std::string& id, double percent, std::function<void(bool)> done) override {
        if (!accept()) return;
        progress.emplace_back(id, percent);
        if (done) done(true);
    }
    void showLeaderboardUI() override {
        if (accept()) ++leaderboardShown;
    }
    void showAchievementsUI() override {
        if (accept()) ++achievementsShown;
    }

    /// Script form of the accepted score reports, in order: "ID=SCORE ...", or "<none>".
    [[nodiscard]] std::string reportedScores() const {
        std::string out;
        for (const auto& [id, s] : scores) out += (out.empty() ? "" : " ") + id + "=" + std::to_string(s);
        return out.empty() ? "<none>" : out;
    }
    /// Script form of the achievements reported at 100 %, in order, or "<none>".
    [[nodiscard]] std::string unlocked() const {
        std::string out;
        for (const auto& [id, p] : progress)
            if (p >= 100.0) out += (out.empty() ? "" : " ") + id;
        return out.empty() ? "<none>" : out;
    }

private:
    bool accept() {
        if (signedIn_) return true;
        ++callsWhileSignedOut;
        return false;
    }
    bool signedIn_ = false;
};

}  // namespace puka
