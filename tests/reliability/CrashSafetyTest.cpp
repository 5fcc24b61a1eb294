// The game killed at any moment keeps a whole profile: scripted sessions of purchases, spins,
// lucky boxes, reward and quest claims, the redeem gift, runs that lose hearts and end, and
// scene loads run in the real binary and are killed with SIGKILL at 160 points spread over
// their frames (60 on the small fixture menu, 100 on the game's own scenes).
// After each kill the store must open without being set aside, pass SQLite's integrity check,
// and hold exactly a state the session had committed at or after the last frame the test saw
// finish: so the keys of one operation are stored together, and nothing committed earlier is
// missing.
//
// How the moments are placed: after every command the script prints a marker line far longer
// than the pipe, so the child blocks on it until the test reads it. Reading the marker's
// first byte holds the child at a known command; the reference run reads the store there, and
// a kill run lets the child go on and kills it straight away, inside the next command.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <thread>

#include "ChildProcess.h"
#include "TestFiles.h"
#include "platform/SqlitePrefBackend.h"

namespace puka::reliability {
namespace {

constexpr std::size_t kMarkerBytes = 16 * 1024;  // > two pipe pages: the child waits on every marker
constexpr const char* kMarkerKey = "zzMarker";
constexpr unsigned kChildTimeout = 120;  // s; a hang fails instead of stalling the suite
constexpr std::size_t kWorkers = 4;      // kill runs in parallel, each in its own data folder

/// Builds a session one frame or one command a line (a `frames N` would hide N commit points).
/// No command may print: the test counts output lines.
class SessionBuilder {
public:
    void add(const std::string& command) { lines_.push_back(command); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) lines_.push_back("frames 1");
    }
    void press(const std::string& op, int after = 1) {
        lines_.push_back("press " + op);
        frames(after);
    }
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

/// The small menu of tests/reliability/scenes: purchases, spins, boxes, claims, the redeem
/// gift and run starts, with scene loads between menu visits.
std::vector<std::string> fixtureSession() {
    SessionBuilder s;
    for (int visit = 0; visit < 3; ++visit) {
        // Quest 4 stands completed by the menu's refresh, then its claim pays out.
        s.add("prefs-set cekquest4 int " + std::to_string(10 + visit));
        s.add("load Menu");
        s.frames(130);
        s.press("buyDiamonds 2");  // +50 diamonds
        s.press("buyCoins 2");     // diamonds, coins and quest 2 in one operation
        s.press("buyTicket 1");    // coins, a ticket and quest 1
        s.press("buylucky 2");     // coins, a box and quest 1
        s.press("questClaim 4");
        s.press("startSpin", visit == 0 ? 420 : 60);   // later visits leave the wheel turning into the run start
        s.press("gachaLucky", visit == 0 ? 150 : 20);  // box and quest 4, the prize some frames later
        if (visit == 1) {
            s.press("PredeemShow");
            s.add("type MenuController.redeemInput pawsparkle");
            s.press("reedemNow");  // six balances and the code count in one frame
        }
        s.press("playEndless", 320);  // energy, quest 5 and the run count, then the run scene at 5 s
    }
    return s.lines();
}

/// The game's own scenes: the daily reward claim, shop, spin, lucky box and quest claim in the
/// menu, then a run that loses its hearts to obstacles, the end-of-run claim and the way home.
std::vector<std::string> gameSession() {
    SessionBuilder s;
    s.add("prefs-set Mtutorial int 1");  // a normal run, not the tutorial course
    s.add("prefs-set Mdiamond int 500");
    s.add("prefs-set cekquest4 int 10");
    s.add("load Menu");
    s.frames(130);
    s.add("tap DailyRewardsInterface.buttonClaim");
    s.frames(2);
    for (const char* close : {"buttonCloseReward", "buttonClose", "buttonCloseWindow"}) {
        s.add(std::string("try tap DailyRewardsInterface.") + close);
        s.frames(1);
    }
    s.press("PshopShow");
    s.press("buyCoins 2");
    s.add("try press PrewardShopHide");
    s.press("buyTicket 1");
    s.add("try press PrewardShopHide");
    s.press("buylucky 2");
    s.add("try press PrewardShopHide");
    s.press("PshopHide");
    s.press("PluckyspinShow");
    s.press("startSpin", 420);
    s.add("try press PrewardSpinHide");
    s.press("PluckyspinHide");
    s.press("PluckyboxShow");
    s.press("gachaLucky", 300);
    s.add("tap MenuController.backGacha");
    s.frames(1);
    s.press("PquestShow");
    s.press("questClaim 4");
    s.press("PquestHide");
    s.add("set static MenuController.heart 2");  // two obstacle hits end the run
    s.press("playEndless", 470);
    s.press("startGame", 900);
    s.add("try press claimReward");
    s.frames(60);
    s.add("try press HomeOver");
    s.frames(320);
    return s.lines();
}

std::string childScript(const std::vector<std::string>& commands) {
    std::string marker = "print pref " + std::string(kMarkerKey) + "\n";
    std::string script =
        "prefs-set " + std::string(kMarkerKey) + " text " + std::string(kMarkerBytes, 'm') + "\n" + marker;
    for (const auto& c : commands) script += c + "\n" + marker;
    return script;
}

ChildOptions childOptions(const std::string& assets, const std::string& data, const std::string& script) {
    ChildOptions o;  // seed 7: the first spin stops on a prize
    o.args = {"--headless", "--assets", assets, "--data-dir", data, "--seed", "7"};
    o.args.insert(o.args.end(), {"--clock", "2026-03-01T09:00:00", "--script", script});
    o.timeoutSeconds = kChildTimeout;
    return o;
}

/// The committed state as another connection sees it, without touching the file.
Profile peekProfile(const std::string& dbPath) {
    Profile out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            int type = sqlite3_column_int(s, 1);
            if (type == int(PrefType::Int))
                out[key] = static_cast<std::int32_t>(sqlite3_column_int(s, 2));
            else if (type == int(PrefType::Float))
                out[key] = static_cast<float>(sqlite3_column_double(s, 2));
            else
                out[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// The session must really move several keys at once, or the kills would prove little.
bool hasJointChange(const std::vector<Profile>& states, const std::vector<const char*>& keys) {
    for (std::size_t i = 1; i < states.size(); ++i) {
        bool all = true;
        for (const char* k : keys) {
            auto a = states[i - 1].find(k), b = states[i].find(k);
            bool same = (a == states[i - 1].end()) == (b == states[i].end()) &&
                        (a == states[i - 1].end() || a->second == b->second);
            all = all && !same;
        }
        if (all) return true;
    }
    return false;
}

struct Session {
    const char* name;
    std::vector<std::string> commands;
    std::size_t kills;
    std::vector<std::vector<const char*>> jointChanges;  // key sets some single frame must change together
};

struct KillOutcome {
    std::string failure;  // empty when the store was sound
    std::size_t stateIndex = 0;
    bool killedRunning = false;
};

class CrashSafety : public ::testing::Test {
protected:
    void prepare(const std::vector<std::string>& commands, bool realScenes) {
        assets_ = realScenes ? realAssets(dir_) : fixtureAssets(dir_);
        script_ = dir_.file("session.script");
        writeFile(script_, childScript(commands));
    }

    /// states[m] = the store while the child waits on marker m+1 (after m+1 script lines).
    std::vector<Profile> referenceStates() {
        std::string data = dir_.folder("reference");
        ChildProcess child(childOptions(assets_, data, script_));
        std::vector<Profile> states;
        for (std::size_t m = 0; child.awaitLineStart(m); ++m) states.push_back(peekProfile(data + "/profile.db"));
        auto r = child.finish();
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.describe() << "\n" << r.err;
        return states;
    }

    /// Kills a run after marker m (0 = at once, during boot) and checks what it left.
    KillOutcome killAfter(std::size_t m, const std::string& data, const std::vector<Profile>& states) {
        KillOutcome k;
        ChildProcess child(childOptions(assets_, data, script_));
        bool reached = m == 0 || child.awaitLines(m);
        child.kill(SIGKILL);
        auto r = child.finish();
        k.killedRunning = !r.exited && r.signal == SIGKILL;
        if (!reached)
            return {"the session ended before marker " + std::to_string(m) + ": " + r.describe() + "\n" + r.err};
        std::string check = m > 0 ? integrityCheck(data + "/profile.db") : "ok";
        if (check != "ok") return {"integrity_check: " + check};
        Log log;
        std::vector<std::string> notices;
        auto store = openProfileStore(data, log, notices);
        if (!store) return {"the store does not open: " + store.error()};
        if (!notices.empty()) return {"the profile was set aside: " + notices.front()};
        Profile after = (*store)->loadAll();
        // Any state from the last one known committed onwards; before the first marker the
        // store may also still be empty.
        std::size_t from = m == 0 ? 0 : m - 1;
        auto hit = std::find(states.begin() + static_cast<long>(from), states.end(), after);
        if (hit == states.end() && m == 0 && after.empty()) return k;
        if (hit == states.end())
            return {"the store holds a state the session never committed (or lost one it had): " + describe(after) +
                    "\nlast known committed: " + describe(states[from])};
        k.stateIndex = static_cast<std::size_t>(hit - states.begin());
        return k;
    }

    void run(const Session& session) {
        std::vector<Profile> states = referenceStates();
        ASSERT_EQ(states.size(), session.commands.size() + 1) << "the reference session did not run to its end";
        for (const auto& keys : session.jointChanges)
            ASSERT_TRUE(hasJointChange(states, keys))
                << "no frame changes " << keys.front() << " and its partners together";

        std::vector<KillOutcome> outcomes(session.kills);
        std::vector<std::thread> workers;
        for (std::size_t w = 0; w < kWorkers; ++w)
            workers.emplace_back([&, w] {
                for (std::size_t i = w; i < session.kills; i += kWorkers)
                    outcomes[i] =
                        killAfter(i * states.size() / session.kills, dir_.folder("kill" + std::to_string(i)), states);
            });
        for (auto& t : workers) t.join();

        std::set<std::size_t> statesSeen;
        std::size_t killedRunning = 0;
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            EXPECT_EQ(outcomes[i].failure, "") << "kill " << i << " after marker " << i * states.size() / session.kills;
            statesSeen.insert(outcomes[i].stateIndex);
            killedRunning += outcomes[i].killedRunning ? 1 : 0;
        }
        EXPECT_GE(killedRunning, session.kills - 2) << "nearly every kill must land while the session runs";
        std::cout << "[ crash-safety ] " << session.name << ": " << session.kills << " kills, " << statesSeen.size()
                  << " distinct committed states found, " << states.size() << " commands in the session\n";
    }

    TempDir dir_;
    std::string assets_, script_;
};

TEST_F(CrashSafety, FixtureMenuKilledAtAnyMomentKeepsAWholeCommittedState) {
    Session s{"fixture menu",
              fixtureSession(),
              60,
              {{"Menergy", "cekquest5", "clickend"},
               {"Mdiamond", "Mcoin", "cekquest2"},
               {"Mcoin", "Mdiamond", "Menergy", "Mheart", "Mlucky", "Mcode"}}};
    prepare(s.commands, false);
    run(s);
}

TEST_F(CrashSafety, GameSessionKilledAtAnyMomentKeepsAWholeCommittedState) {
    ASSERT_TRUE(realScenesPresent()) << "the game's own scenes are missing from assets/scenes";
    Session s{"game scenes",
              gameSession(),
              100,
              {{"Menergy", "cekquest5", "clickend"}, {"Mdiamond", "Mcoin", "cekquest2"}, {"Mticket", "cekquest3"}}};
    prepare(s.commands, true);
    run(s);
}

}  // namespace
}  // namespace puka::reliability
