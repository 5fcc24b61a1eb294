// Every action of the player, killed at every point where the game touches a file: one session
// per kind of action (the daily reward, the timed gift picked from its list, given at random
// and given alone, a quest claim, the end-of-run reward plain and doubled, the tutorial reward,
// a purchase, a sale, a lucky box, a spin, the redeem code), run in puka_faulty, whose file
// layer kills the game at the N-th write, sync, truncate, unlink, rename or open of any file it
// keeps, for every N the action and the frames it settles in reach. After each kill the store
// is opened as the restarted game opens it, and the keys the action changes must hold all
// their values from before it or all from after it: the action was paid, credited and counted
// whole, or not at all. An action that also unlocks an achievement keeps it in games.db, which
// shares no commit with the profile: once the profile holds the action done, the restarted
// game's menu must have the achievement recorded there. An import is killed the same way at
// every point of its own, and the game started after it must find all three stores old or all
// three new.
//
// Why at every point of the action and not at chance moments: the tears found so far (a gift
// spent in one commit and credited in the next, an import leaving one store new and two old)
// sit between two particular operations out of hundreds.
//
// The short form (make test) kills at the points of each action; PUKA_KILLALL=1 (make killall)
// kills at every point of every session, the menu's start-up included.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "TestFiles.h"
#include "engine/Log.h"
#include "platform/SqlitePrefBackend.h"
#include "profile/ProfileKeys.h"
#include "services/GPGSIds.h"

namespace puka::reliability {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr std::size_t kWorkers = 4;     // kill runs in parallel, each in its own data folder
constexpr unsigned kChildTimeout = 60;  // s; a hang fails instead of stalling the suite
constexpr const char* kMarker = "print prefs";

// Keys the menu keeps for itself in frames of its own (regeneration stamps, the highest heart
// count seen): they move with time, not with the action.
const std::set<std::string> kBackgroundKeys = {"temphearts", "nextEnergyTime", "lastAddedTime", "nextHeartTime",
                                               "lastAddedTimeHeart"};

const char* const kOpenMenu[] = {"load Menu", "frames 130", "try tap DailyRewardsInterface.buttonCloseWindow",
                                 "frames 2"};

struct ActionSession {
    const char* name;
    std::vector<std::string> before;  // the way to the action
    std::vector<std::string> action;  // the action and the frames it settles in
    std::function<void(Json& timedGift)> gifts;  // changes the timed gift's template, if set
    const char* achievement = nullptr;           // the one the action unlocks, if any
};

std::vector<std::string> menuThen(std::initializer_list<std::string> more) {
    std::vector<std::string> out(std::begin(kOpenMenu), std::end(kOpenMenu));
    out.insert(out.end(), more);
    return out;
}

std::vector<std::string> runToGameOver() {
    return menuThen({"set static MenuController.heart 2", "press playEndless", "frames 470", "press startGame",
                     "frames 900"});
}

std::vector<std::string> toTimedGift() { return menuThen({"suspend +2h", "frames 120", "press show 1", "frames 20"}); }

std::vector<ActionSession> sessions() {
    return {
        {"daily reward", {"load Menu", "frames 130"}, {"tap DailyRewardsInterface.buttonClaim", "frames 5"}, {}},
        {"timed gift from the list",
         toTimedGift(),
         {"tap TimedRewardsInterface.buttonClaim", "frames 2", "tap TimedRewardUI.button", "frames 5"},
         {}},
        {"timed gift at random",
         toTimedGift(),
         {"tap TimedRewardsInterface.buttonClaim", "frames 5"},
         [](Json& t) { t["components"][0]["isRewardRandom"] = true; }},
        {"timed gift alone",
         toTimedGift(),
         {"tap TimedRewardsInterface.buttonClaim", "frames 5"},
         [](Json& t) {
             Json& rewards = t["components"][0]["rewards"];
             rewards = Json::array({rewards[0]});
         }},
        {"quest claim", menuThen({"press PquestShow", "frames 1"}), {"press questClaim 4", "frames 5"}, {},
         GPGSIds::achievement_open_lucky_box},
        {"end-of-run reward", runToGameOver(), {"press claimReward", "frames 5"}, {}},
        {"end-of-run reward doubled", runToGameOver(), {"press claimRewardX2", "frames 600"}, {}},
        {"tutorial reward",
         {"prefs-set Mtutorial int 0", "load Menu", "frames 130", "try tap DailyRewardsInterface.buttonCloseWindow",
          "frames 2", "press playEndless", "seconds 8", "press startGame", "seconds 12", "press Jump", "seconds 12",
          "press btnShield", "seconds 12", "press btnGuns", "seconds 12", "press btnSupport", "seconds 12",
          "press btnMagnet", "seconds 20"},
         {"press HomeOver", "frames 5"},
         {}},
        {"shop purchase", menuThen({"press PshopShow", "frames 1"}), {"press buyCoins 2", "frames 5"}, {}},
        {"sale",
         menuThen({"press PinventoryShow", "frames 2", "press checkItems 13", "frames 2"}),
         {"press sellItems", "frames 5"},
         {}},
        {"lucky box", menuThen({"press PluckyboxShow", "frames 2"}), {"press gachaLucky", "frames 3"}, {}},
        {"lucky spin", menuThen({"press PluckyspinShow", "frames 2"}), {"press startSpin", "frames 3"}, {}},
        {"redeem code",
         menuThen({"press PsettingShow", "frames 20", "press PredeemShow", "frames 20",
                   "type MenuController.redeemInput pawsparkle"}),
         {"press reedemNow", "frames 3"},
         {}},
    };
}

bool killAll() { return std::getenv("PUKA_KILLALL") != nullptr; }

/// The same commands with every "frames N" and "seconds S" cut into single frames, so the state
/// after each frame is one the reference run prints: a kill on the way to the action may leave
/// any of them.
std::vector<std::string> oneFrameALine(const std::vector<std::string>& commands) {
    std::vector<std::string> out;
    for (const auto& c : commands) {
        long frames = -1;
        if (c.rfind("frames ", 0) == 0) frames = std::stol(c.substr(7));
        if (c.rfind("seconds ", 0) == 0) frames = static_cast<long>(std::ceil(std::stod(c.substr(8)) * 60 - 1e-9));
        if (frames < 0) out.push_back(c);
        for (long i = 0; i < frames; ++i) out.push_back("frames 1");
    }
    return out;
}

/// One counted operation of a reference run: which one, and during which command.
struct Point {
    std::string op;
    long n = 0;
    std::size_t command = 0;  // index into the session's commands; commands.size() = the close
    std::string file;
};

/// A reference run: the state after each command and every point, in order.
struct Reference {
    std::vector<Json> states;  // [0] before the first command, [i + 1] after command i
    std::vector<Point> points;
    Json closed;               // the store after the program ended
};

/// Whether games.db in `data` records the achievement `id` as unlocked; `why` when it cannot tell.
bool unlockedIn(const std::string& data, const std::string& id, std::string& why) {
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    bool found = false;
    if (sqlite3_open_v2((data + "/games.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT 1 FROM achievements WHERE id = ?1", -1, &s, nullptr) != SQLITE_OK)
        why = std::string("games.db: ") + sqlite3_errmsg(db);
    else if (sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK)
        found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return found;
}

/// A profile as JSON, in the form `print prefs` writes.
Json profileJson(const Profile& p) {
    Json all = Json::object();
    for (const auto& [key, v] : p) std::visit([&, k = &key](const auto& x) { all[*k] = x; }, v);
    return Json::parse(all.dump(-1, ' ', false, Json::error_handler_t::replace));
}

/// The parts of `state` under `keys` (absent keys stay absent).
Json only(const Json& state, const std::set<std::string>& keys) {
    Json out = Json::object();
    for (const auto& k : keys)
        if (state.contains(k)) out[k] = state[k];
    return out;
}

/// Keys whose value the action changed, its bookkeeping of time aside.
std::set<std::string> changedKeys(const Json& a, const Json& b) {
    std::set<std::string> keys;
    for (const auto* s : {&a, &b})
        for (const auto& [k, v] : s->items())
            if (!kBackgroundKeys.count(k) && (!a.contains(k) || !b.contains(k) || a[k] != b[k])) keys.insert(k);
    return keys;
}

class KillEveryAction : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(realScenesPresent()) << "the game's own scenes are missing from assets/scenes";
        seed_ = dir_.folder("seed");
        writeFile(dir_.file("seed.script"),
                  "prefs-set Mtutorial int 1\nprefs-set Mdiamond int 500\nprefs-set Mcoin int 20\n"
                  "prefs-set Mticket int 2\nprefs-set Mlucky int 2\nprefs-set cekquest4 int 10\nframes 1\n");
        assets_ = realAssets(dir_);
        ChildResult seeded = runBinary(options(assets_, seed_, dir_.file("seed.script"), ""));
        ASSERT_EQ(seeded.exitCode, 0) << seeded.describe() << "\n" << seeded.err;
    }

    static ChildOptions options(const std::string& assets, const std::string& data, const std::string& script,
                                const std::string& fault, bool trace = false) {
        ChildOptions o;
        o.binary = PUKA_FAULTY_BINARY;
        o.args = {"--headless", "--assets", assets, "--data-dir", data, "--seed", "7"};
        o.args.insert(o.args.end(), {"--clock", "2026-03-01T09:00:00", "--script", script});
        if (!fault.empty()) o.env = {"PUKA_FAULT=" + fault};
        if (trace) o.env.push_back("PUKA_FAULT_TRACE=1");
        o.timeoutSeconds = kChildTimeout;
        return o;
    }

    std::string freshData(const std::string& name) const {
        std::string data = dir_.folder(name);
        fs::copy(seed_, data, fs::copy_options::recursive);
        return data;
    }

    /// The session's own copy of the game data (the timed gift changed as it asks).
    std::string assetsFor(const ActionSession& s) {
        if (!s.gifts) return assets_;
        std::string to = dir_.file(std::string("assets-") + std::to_string(reinterpret_cast<std::uintptr_t>(&s)));
        fs::copy(assets_, to, fs::copy_options::recursive);
        std::string path = to + "/templates/TimedRewards.json";
        Json t = Json::parse(readFile(path));
        s.gifts(t);
        writeFile(path, t.dump(1));
        return to;
    }

    /// The store a run left, as the restarted game opens it; null with `why` when it fails.
    static Json restarted(const std::string& data, std::string& why) {
        std::string check = integrityCheck(data + "/profile.db");
        if (check != "ok") return why = "integrity_check: " + check, Json();
        Log log;
        std::vector<std::string> notices;
        auto store = openProfileStore(data, log, notices);
        if (!store) return why = "the store does not open: " + store.error(), Json();
        if (!notices.empty()) return why = "the profile was set aside: " + notices.front(), Json();
        return profileJson((*store)->loadAll());
    }

    /// Runs the session once, counting: its states after every command and its points.
    Reference reference(const std::string& assets, const std::string& script, std::size_t commands) {
        Reference ref;
        std::string data = freshData("reference-" + std::to_string(counter_));
        // Standard error into the same pipe as the markers, in order, so each point falls
        // between the markers of the command it belongs to.
        ChildOptions o = options(assets, data, script, "count", true);
        std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" 2>&1", o.binary};
        args.insert(args.end(), o.args.begin(), o.args.end());
        o.args = args;
        o.binary = "/bin/sh";
        ChildResult r = runBinary(o);
        EXPECT_EQ(r.exitCode, 0) << r.describe() << "\n" << r.out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("prefs = ", 0) == 0) {
                ref.states.push_back(Json::parse(line.substr(8), nullptr, false));
                continue;
            }
            char op[16] = {}, file[256] = {};
            long n = 0;
            if (std::sscanf(line.c_str(), "faultvfs: %15[a-z] %ld %255s", op, &n, file) == 3 && ref.states.size() > 0)
                ref.points.push_back({op, n, std::min(ref.states.size() - 1, commands), file});
        }
        std::string why;
        ref.closed = restarted(data, why);
        EXPECT_EQ(why, "");
        EXPECT_EQ(ref.states.size(), commands + 1) << "the reference session did not run to its end:\n" << r.out;
        return ref;
    }

    /// Kills the session at `p` and checks the action's keys are all old or all new, and that an
    /// action found done has its achievement once the game is started again.
    std::string killAt(const std::string& assets, const std::string& script, const Point& p, const Reference& ref,
                       std::size_t actionAt, const std::set<std::string>& keys, const char* achievement,
                       const std::string& name) {
        std::string data = freshData(name);
        ChildResult r = runBinary(options(assets, data, script, "kill:" + p.op + ":" + std::to_string(p.n)));
        if (r.exited) return "the run was not killed: " + r.describe() + "\n" + r.err;
        std::string why;
        Json state = restarted(data, why);
        if (!why.empty()) return why;
        Json got = only(state, keys);
        if (p.command < actionAt) {
            // Before the action: some whole state of the way there.
            for (std::size_t i = 0; i <= p.command + 1 && i < ref.states.size(); ++i)
                if (got == only(ref.states[i], keys)) return "";
            if (got == only(Json::object(), keys)) return "";  // killed before the first commit
            return "killed on the way to the action, the store holds " + got.dump();
        }
        const Json& before = ref.states[actionAt];
        if (got == only(before, keys)) return "";
        if (got == only(ref.states.back(), keys) || got == only(ref.closed, keys))
            return achievement ? achievementAfterRestart(assets, data, achievement) : "";
        return "torn: the action's keys hold " + got.dump() + "\n  before it: " + only(before, keys).dump() +
               "\n  after it:  " + only(ref.states.back(), keys).dump();
    }

    /// Starts the game again on `data` as far as its menu and checks games.db has `id`.
    std::string achievementAfterRestart(const std::string& assets, const std::string& data, const char* id) {
        ChildResult r = runBinary(options(assets, data, dir_.file("restart.script"), ""));
        if (r.exitCode != 0) return "the restarted game failed: " + r.describe() + "\n" + r.err;
        std::string why;
        if (unlockedIn(data, id, why)) return "";
        return why.empty() ? std::string("the action is done but its achievement ") + id + " is not in games.db" : why;
    }

    void runSession(const ActionSession& s) {
        std::vector<std::string> commands = oneFrameALine(s.before);
        const std::size_t actionAt = commands.size();
        for (const auto& c : oneFrameALine(s.action)) commands.push_back(c);
        std::string script = std::string(kMarker) + "\n";
        for (const auto& c : commands) script += c + "\n" + kMarker + "\n";
        std::string scriptPath = dir_.file(std::string("session-") + std::to_string(counter_++) + ".script");
        writeFile(scriptPath, script);
        std::string assets = assetsFor(s);
        if (s.achievement) writeFile(dir_.file("restart.script"), "load Menu\nframes 2\n");
        Reference ref = reference(assets, scriptPath, commands.size());
        ASSERT_EQ(ref.states.size(), commands.size() + 1);
        std::set<std::string> keys = changedKeys(ref.states[actionAt], ref.states.back());
        ASSERT_FALSE(keys.empty()) << "the action changed nothing: the session does not reach it";
        // Every key the game keeps must be one its import takes back (the profile's key table).
        for (const auto& [key, v] : ref.closed.items()) EXPECT_NE(findProfileKey(key), nullptr) << key << " has no row";

        std::vector<Point> points;
        for (const auto& p : ref.points)
            if (killAll() || p.command >= actionAt) points.push_back(p);
        ASSERT_FALSE(points.empty()) << "the action touched no file";
        std::vector<std::string> failures(points.size());
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (std::size_t w = 0; w < kWorkers; ++w)
            workers.emplace_back([&] {
                for (std::size_t i; (i = next++) < points.size();)
                    failures[i] = killAt(assets, scriptPath, points[i], ref, actionAt, keys, s.achievement,
                                         "kill-" + std::to_string(counter_) + "-" + std::to_string(i));
            });
        for (auto& t : workers) t.join();

        std::map<std::string, int> byOp, byFile;
        int torn = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            ++byOp[points[i].op];
            ++byFile[points[i].file];
            if (!failures[i].empty()) ++torn;
            EXPECT_EQ(failures[i], "") << s.name << ": killed at " << points[i].op << " " << points[i].n << " ("
                                       << points[i].file << ", command " << points[i].command << ")";
        }
        std::string ops, files;
        for (const auto& [op, n] : byOp) ops += " " + op + "=" + std::to_string(n);
        for (const auto& [f, n] : byFile) files += " " + f + "=" + std::to_string(n);
        std::cout << "[ kill     ] " << s.name << ": " << points.size() << " kill points (" << ops.substr(1) << "; "
                  << files.substr(1) << "), " << torn << " torn; keys " << Json(keys).dump() << "\n";
    }

    TempDir dir_;
    std::string assets_, seed_;
    std::size_t counter_ = 0;
};

/// One action kind per test, so the suite runs them side by side.
class KillAction : public KillEveryAction, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(KillAction, IsWholeOrNotAtAllWhereverItIsKilled) {
    const std::vector<ActionSession> all = sessions();
    ASSERT_LT(GetParam(), all.size());
    runSession(all[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KillAction, ::testing::Range<std::size_t>(0, sessions().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name;
                             for (char c : std::string(sessions()[info.param].name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

/// `puka --export` of a data folder: the whole saved game (all three stores) as one text, the
/// way the restarted game finds it (an import cut off is completed or cleared first).
std::string exported(const std::string& assets, const std::string& data, const std::string& file, std::string& why) {
    ChildOptions o;
    o.args = {"--assets", assets, "--data-dir", data, "--export", file};
    o.timeoutSeconds = kChildTimeout;
    ChildResult r = runBinary(o);
    if (r.exitCode != 0) return why = "the export after the kill failed: " + r.describe() + "\n" + r.err, "";
    return readFile(file);
}

TEST_F(KillEveryAction, AnImportKilledAnywhereLeavesAllThreeStoresOldOrAllNew) {
    // The file to import: another game, with a best score and reminders in the other stores.
    std::string source = freshData("source");
    writeFile(dir_.file("source.script"), "prefs-set Mcoin int 777\nload Menu\nframes 130\n"
                                          "try tap DailyRewardsInterface.buttonCloseWindow\nframes 2\n"
                                          "set static MenuController.heart 2\npress playEndless\nframes 470\n"
                                          "press startGame\nframes 900\npress claimReward\nframes 5\n");
    ChildResult played = runBinary(options(assets_, source, dir_.file("source.script"), ""));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    std::string why;
    std::string save = dir_.file("save.json");
    ASSERT_NE(exported(assets_, source, save, why), "") << why;

    const std::string before = exported(assets_, freshData("old"), dir_.file("old.json"), why);
    ASSERT_EQ(why, "");
    std::string cleanData = freshData("clean");
    ChildOptions im;
    im.binary = PUKA_FAULTY_BINARY;
    im.timeoutSeconds = kChildTimeout;
    im.env = {"PUKA_FAULT=count"};
    im.args = {"--assets", assets_, "--data-dir", cleanData, "--import", save};
    ChildResult clean = runBinary(im);
    ASSERT_EQ(clean.exitCode, 0) << clean.err;
    const std::string after = exported(assets_, cleanData, dir_.file("new.json"), why);
    ASSERT_EQ(why, "");
    ASSERT_NE(before, after);
    ASSERT_NE(after.find("\"leaderboard\""), std::string::npos) << "the import must carry a store beside the profile";

    long counts[6] = {};
    const char* const ops[] = {"open", "write", "sync", "truncate", "unlink", "rename"};
    auto at = clean.err.rfind("faultvfs: ");
    ASSERT_NE(at, std::string::npos) << clean.err;
    std::sscanf(clean.err.c_str() + at, "faultvfs: opens=%ld writes=%ld syncs=%ld truncates=%ld unlinks=%ld renames=%ld",
                &counts[0], &counts[1], &counts[2], &counts[3], &counts[4], &counts[5]);
    std::vector<std::pair<std::string, long>> points;
    for (int k = 0; k < 6; ++k)
        for (long n = 1; n <= counts[k]; ++n) points.push_back({ops[k], n});
    ASSERT_GE(points.size(), 20u);

    std::vector<std::string> failures(points.size());
    std::vector<int> outcome(points.size(), 0);  // 1 old, 2 new
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < kWorkers; ++w)
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < points.size();) {
                std::string data = freshData("import-" + std::to_string(i));
                ChildOptions k = im;
                k.args = {"--assets", assets_, "--data-dir", data, "--import", save};
                k.env = {"PUKA_FAULT=kill:" + points[i].first + ":" + std::to_string(points[i].second)};
                ChildResult r = runBinary(k);
                if (r.exited) {
                    failures[i] = "the import was not killed: " + r.describe() + "\n" + r.err;
                    continue;
                }
                std::string err;
                std::string now = exported(assets_, data, data + "/after.json", err);
                if (!err.empty()) failures[i] = err;
                else if (now == before) outcome[i] = 1;
                else if (now == after) outcome[i] = 2;
                else failures[i] = "the stores are neither all old nor all new:\n" + now.substr(0, 2000);
            }
        });
    for (auto& t : workers) t.join();
    int old = 0, fresh = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(failures[i], "") << "import killed at " << points[i].first << " " << points[i].second;
        old += outcome[i] == 1;
        fresh += outcome[i] == 2;
    }
    std::cout << "[ kill     ] import: " << points.size() << " kill points (opens=" << counts[0] << " writes=" << counts[1]
              << " syncs=" << counts[2] << " truncates=" << counts[3] << " unlinks=" << counts[4]
              << " renames=" << counts[5] << "), " << old << " all old, " << fresh << " all new, "
              << (points.size() - old - fresh) << " torn or failed\n";
    EXPECT_GT(fresh, 0) << "some kill must land after the import happened";
}

}  // namespace
}  // namespace puka::reliability
