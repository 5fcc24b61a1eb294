// A whole scripted session (the daily reward, a purchase, a spin, a lucky box, a quest claim,
// the timed gift and a run start, on the game's own scenes) run in puka_faulty, whose SQLite
// file system kills the game at each write, sync and open of its store in turn, or fails that
// one operation. After every run the store must open as the restarted game opens it, without
// being set aside, and hold exactly the state after one whole frame of the session: the last
// frame the run finished, or the one it was killed in. A failed write costs nothing once the
// store takes writes again.
//
// Why every point: a kill at a chance moment rarely lands between two writes of one player
// action (a claim saved in two halves was found only this way); counting the store's writes
// and killing at each one in turn finds any such split.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

#include "ChildProcess.h"
#include "TestFiles.h"
#include "engine/Log.h"
#include "platform/SqlitePrefBackend.h"

namespace puka::reliability {
namespace {

constexpr std::size_t kWorkers = 4;      // runs in parallel, each in its own data folder
constexpr unsigned kChildTimeout = 120;  // s; a hang fails instead of stalling the suite
constexpr const char* kMarker = "print scene";

/// The session, one frame a line, so every commit point is a line the test can see.
std::vector<std::string> session() {
    std::vector<std::string> s;
    auto frames = [&](int n) { s.insert(s.end(), static_cast<std::size_t>(n), "frames 1"); };
    auto then = [&](const std::string& command, int after = 1) {
        s.push_back(command);
        frames(after);
    };
    s.push_back("load Menu");
    frames(130);
    then("tap DailyRewardsInterface.buttonClaim", 2);  // coins, LastReward, its time and the total
    for (const char* close : {"buttonCloseReward", "buttonClose", "buttonCloseWindow"})
        then(std::string("try tap DailyRewardsInterface.") + close);
    then("press PshopShow");
    then("press buyCoins 2");  // diamonds, coins and quest 2 in one operation
    then("try press PrewardShopHide", 10);
    then("press buyTicket 1");  // coins, a ticket and quest 1
    then("try press PrewardShopHide", 10);
    then("press buylucky 2");  // coins, a box and quest 1
    then("try press PrewardShopHide", 10);
    then("try press PshopHide", 10);
    then("press PluckyspinShow");
    then("press startSpin", 420);  // ticket and prize settled with the spend
    then("try press PrewardSpinHide", 10);
    then("try press PluckyspinHide", 10);
    then("press PluckyboxShow");
    then("press gachaLucky", 300);
    then("try tap MenuController.backGacha", 10);
    then("press PquestShow");
    then("press questClaim 4");
    then("try press PquestHide", 10);
    then("clock +2h", 120);  // the timed gift comes due
    then("try tap TimedRewardsInterface.buttonClaim", 2);  // 200 coins, its time and the total
    then("try tap TimedRewardsInterface.buttonCloseReward");
    then("try tap TimedRewardsInterface.buttonCloseAvailable");
    then("press playEndless", 330);  // energy, quest 5 and the run count, then the run scene
    return s;
}

std::string script(const std::vector<std::string>& commands, const std::string& after) {
    std::string out;
    for (const auto& c : commands) out += c + "\n" + after + "\n";
    return out;
}

/// A profile as one JSON text, in the form `print prefs` writes.
std::string profileText(const Profile& p) {
    nlohmann::json all = nlohmann::json::object();
    for (const auto& [key, v] : p) std::visit([&, k = &key](const auto& x) { all[*k] = x; }, v);
    return all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct Points {
    long opens = 0, writes = 0, syncs = 0;
};

Points countsIn(const std::string& err) {
    Points p;
    auto at = err.rfind("faultvfs: ");
    if (at != std::string::npos)
        std::sscanf(err.c_str() + at, "faultvfs: opens=%ld writes=%ld syncs=%ld", &p.opens, &p.writes, &p.syncs);
    return p;
}

class FaultInjection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(realScenesPresent()) << "the game's own scenes are missing from assets/scenes";
        assets_ = realAssets(dir_);
        commands_ = session();
        // The session starts from a saved profile: a new player past the tutorial.
        seed_ = dir_.folder("seed");
        writeFile(dir_.file("seed.script"), "prefs-set Mtutorial int 1\nprefs-set Mdiamond int 500\n"
                                            "prefs-set cekquest4 int 10\nprefs-set Mcoin int 20\nframes 1\n");
        ChildResult seeded = runBinary(options(seed_, dir_.file("seed.script"), ""));
        ASSERT_EQ(seeded.exitCode, 0) << seeded.describe() << "\n" << seeded.err;
        writeFile(dir_.file("reference.script"), script(commands_, "print prefs"));
        writeFile(dir_.file("marked.script"), script(commands_, kMarker));
    }

    ChildOptions options(const std::string& data, const std::string& scriptPath, const std::string& fault) const {
        ChildOptions o;
        o.binary = PUKA_FAULTY_BINARY;
        o.args = {"--headless", "--assets", assets_, "--data-dir", data, "--seed", "7"};
        o.args.insert(o.args.end(), {"--clock", "2026-03-01T09:00:00", "--script", scriptPath});
        if (!fault.empty()) o.env = {"PUKA_FAULT=" + fault};
        o.timeoutSeconds = kChildTimeout;
        return o;
    }

    std::string freshData(const std::string& name) {
        std::string data = dir_.folder(name);
        std::filesystem::copy(seed_, data, std::filesystem::copy_options::recursive);
        return data;
    }

    /// committed_[i]: the store after command i (index 0: before the session), for commands
    /// that end a frame; empty text for the others (a press changes memory until its frame ends).
    void runReference() {
        std::string data = freshData("reference");
        ChildResult r = runBinary(options(data, dir_.file("reference.script"), "count"));
        ASSERT_EQ(r.exitCode, 0) << r.describe() << "\n" << r.err;
        std::string error;
        auto before = readProfile(seed_, error);
        ASSERT_TRUE(before) << error;
        committed_ = {profileText(*before)};
        std::size_t pos = 0;
        for (const auto& c : commands_) {
            auto at = r.out.find("prefs = ", pos);
            ASSERT_NE(at, std::string::npos) << "the reference session stopped early:\n" << r.err;
            auto end = r.out.find('\n', at);
            committed_.push_back(c.rfind("frames", 0) == 0 ? r.out.substr(at + 8, end - at - 8) : "");
            pos = end;
        }
        points_ = countsIn(r.err);
    }

    /// The store a run left, as the restarted game opens it; empty with `why` when it fails.
    std::string restarted(const std::string& data, std::string& why) const {
        std::string check = integrityCheck(data + "/profile.db");
        if (check != "ok") return why = "integrity_check: " + check, "";
        Log log;
        std::vector<std::string> notices;
        auto store = openProfileStore(data, log, notices);
        if (!store) return why = "the store does not open: " + store.error(), "";
        if (!notices.empty()) return why = "the profile was set aside: " + notices.front(), "";
        return profileText((*store)->loadAll());
    }

    /// The last committed state at or before command `done` (commands finished), and the next.
    std::pair<std::size_t, std::size_t> around(std::size_t done) const {
        std::size_t last = std::min(done, committed_.size() - 1);
        while (last > 0 && committed_[last].empty()) --last;
        std::size_t next = last + 1;
        while (next < committed_.size() && committed_[next].empty()) ++next;
        return {last, std::min(next, committed_.size() - 1)};
    }

    /// Kills at the n-th OP: the store holds the last frame finished or the one in progress.
    std::string killAt(const char* op, long n) {
        std::string data = freshData(std::string("kill-") + op + std::to_string(n));
        ChildResult r = runBinary(options(data, dir_.file("marked.script"), std::string("kill:") + op + ":" + std::to_string(n)));
        if (r.exited) return "the run was not killed: " + r.describe() + "\n" + r.err;
        std::size_t done = 0;
        for (std::size_t at = r.out.find("scene = "); at != std::string::npos; at = r.out.find("scene = ", at + 1)) ++done;
        std::string why;
        std::string state = restarted(data, why);
        if (!why.empty()) return why;
        auto [last, next] = around(done);
        if (state == committed_[last] || state == committed_[next]) return "";
        return "after " + std::to_string(done) + " commands the store holds a state the session never committed " +
               "(or lost one it had):\n" + state + "\nlast committed: " + committed_[last];
    }

    /// Fails the n-th OP once (or `times` in a row with a full disk): nothing is lost.
    std::string failAt(const std::string& fault) {
        std::string data = freshData("fail-" + fault);
        ChildResult r = runBinary(options(data, dir_.file("marked.script"), fault));
        if (!r.exited) return "the run died: " + r.describe() + "\n" + r.err;
        std::string why;
        std::string state = restarted(data, why);
        if (!why.empty()) return why;
        // One failed open or write while the store is opened at boot is tried again, so the
        // session runs to its end like any other.
        if (r.exitCode != 0) return "exit " + std::to_string(r.exitCode) + "\n" + r.err;
        if (state != committed_.back()) return "the end of the session was not saved:\n" + state;
        return "";
    }

    /// Runs `check(i)` for i in [1, count] on the workers; every failure is reported with its point.
    void everyPoint(const char* what, long count, const std::function<std::string(long)>& check) {
        std::vector<std::string> failures(static_cast<std::size_t>(count) + 1);
        std::atomic<long> next{1};
        std::vector<std::thread> workers;
        for (std::size_t w = 0; w < kWorkers; ++w)
            workers.emplace_back([&] {
                for (long i; (i = next++) <= count;) failures[static_cast<std::size_t>(i)] = check(i);
            });
        for (auto& t : workers) t.join();
        for (long i = 1; i <= count; ++i)
            EXPECT_EQ(failures[static_cast<std::size_t>(i)], "") << what << " " << i << " of " << count;
    }

    TempDir dir_;
    std::string assets_, seed_;
    std::vector<std::string> commands_;
    std::vector<std::string> committed_;
    Points points_;
};

TEST_F(FaultInjection, KilledAtEveryWriteSyncAndOpenKeepsAWholeFrame) {
    runReference();
    ASSERT_GE(points_.writes, 20) << "the session writes too little to prove anything";
    ASSERT_GE(points_.opens, 1);
    std::cout << "[ points   ] " << points_.writes << " writes, " << points_.syncs << " syncs, " << points_.opens
              << " opens\n";
    everyPoint("write", points_.writes, [&](long n) { return killAt("write", n); });
    everyPoint("sync", points_.syncs, [&](long n) { return killAt("sync", n); });
    everyPoint("open", points_.opens, [&](long n) { return killAt("open", n); });
}

TEST_F(FaultInjection, AFailedWriteSyncOrOpenCostsNothingOnceTheDiskTakesWritesAgain) {
    runReference();
    everyPoint("write", points_.writes, [&](long n) { return failAt("fail:write:" + std::to_string(n)); });
    everyPoint("sync", points_.syncs, [&](long n) { return failAt("fail:sync:" + std::to_string(n)); });
    everyPoint("open", points_.opens, [&](long n) { return failAt("fail:open:" + std::to_string(n)); });
    // A disk that stays full for a while, then clears (space freed): from a few places.
    for (long n : {1L, points_.writes / 2, points_.writes - 2})
        EXPECT_EQ(failAt("full:write:" + std::to_string(std::max(1L, n)) + ":6"), "") << "full from write " << n;
}

// A disk that fills up for good: the player is told while it lasts (the notice stays), the log
// and the notice say the disk is full, closing says that the latest progress is lost and the
// program exits with 4, so a launcher or script sees it. What was saved before stays whole.
TEST_F(FaultInjection, ADiskThatStaysFullIsToldUntilTheEnd) {
    writeFile(dir_.file("full.script"), "load Menu\nframes 130\ntap DailyRewardsInterface.buttonClaim\nframes 600\nprint banner\n");
    std::string data = freshData("full");
    ChildResult r = runBinary(options(data, dir_.file("full.script"), "full:write:1:100000000"));
    ASSERT_TRUE(r.exited) << r.describe();
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_NE(r.out.find("banner = Your progress can't be saved right now"), std::string::npos)
        << "ten seconds later the notice is still up:\n" << r.out;
    EXPECT_NE(r.err.find("Your latest progress could not be saved"), std::string::npos) << r.err;
    std::string log = readFile(data + "/puka.log");
    EXPECT_NE(log.find("the disk is full"), std::string::npos) << log;
    EXPECT_NE(log.find("closing with unsaved progress"), std::string::npos) << log;
    std::string why, before;
    std::string state = restarted(data, why);
    EXPECT_EQ(why, "");
    auto seed = readProfile(seed_, before);
    ASSERT_TRUE(seed) << before;
    EXPECT_EQ(state, profileText(*seed)) << "the saved profile stays as it was";
}

// A new player's first start: one passing I/O error while profile.db is created (its first
// write, sync or open) is tried again once, and the game starts and saves as always. A fault
// that lasts stops it with the clear message, as before.
TEST_F(FaultInjection, OneFailedWriteWhileTheProfileIsCreatedIsTriedAgain) {
    writeFile(dir_.file("first.script"), "prefs-set Mcoin int 7\nframes 1\n");
    for (const char* fault : {"fail:write:1", "fail:sync:1", "fail:open:1"}) {
        SCOPED_TRACE(fault);
        std::string data = dir_.folder(std::string("new-") + fault);
        ChildResult r = runBinary(options(data, dir_.file("first.script"), fault));
        EXPECT_EQ(r.exitCode, 0) << r.describe() << "\n" << r.err;
        std::string error;
        auto saved = readProfile(data, error);
        ASSERT_TRUE(saved) << error;
        EXPECT_EQ(saved->count("Mcoin"), 1u) << "the first start saved nothing";
    }
    std::string data = dir_.folder("new-lasting");
    ChildResult r = runBinary(options(data, dir_.file("first.script"), "fail:write:1:1000"));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("profile.db"), std::string::npos) << r.err;
}

// Done means durable: each purchase the player sees succeed has been synced to the disk (a
// power cut cannot take it back), while frames with no action of the player's sync nothing.
TEST_F(FaultInjection, EveryPurchaseIsSyncedBeforeItShows) {
    const std::string open = "load Menu\nframes 130\ntry tap DailyRewardsInterface.buttonCloseWindow\nframes 2\n"
                             "press PshopShow\nframes 1\n";
    std::string buying = open;
    for (int i = 0; i < 3; ++i) buying += "press buyCoins 2\nframes 1\ntry press PrewardShopHide\nframes 10\n";
    writeFile(dir_.file("idle.script"), open + "frames 36\n");
    writeFile(dir_.file("buying.script"), buying + "print pref Mcoin\n");
    ChildResult idle = runBinary(options(freshData("idle"), dir_.file("idle.script"), "count"));
    ChildResult bought = runBinary(options(freshData("buying"), dir_.file("buying.script"), "count"));
    ASSERT_EQ(idle.exitCode, 0) << idle.err;
    ASSERT_EQ(bought.exitCode, 0) << bought.err;
    ASSERT_NE(bought.out.find("pref Mcoin = 4520"), std::string::npos) << "three purchases went through:\n" << bought.out;
    EXPECT_GE(countsIn(bought.err).syncs, countsIn(idle.err).syncs + 3) << idle.err << "\n" << bought.err;
}

}  // namespace
}  // namespace puka::reliability
