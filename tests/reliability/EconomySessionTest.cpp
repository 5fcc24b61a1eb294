// A long seeded session of random purchases, sales, spins, lucky boxes and claims in the real
// menu, with balances staged at zero and near the 32-bit limit between them. Two properties:
// - no balance is ever negative or wrapped (checked after every operation);
// - a SIGKILL at any moment never loses a paid spend: the store the killed game leaves holds
//   exactly the state before or after the operation it was killed in, so a ticket or box is
//   never stored spent without its prize.
// `make test` runs a short form. PUKA_ECONOMY_OPS and PUKA_ECONOMY_KILLS set a longer one
// (the acceptance form is 10000 operations).
#include <gtest/gtest.h>
#include <signal.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "TestFiles.h"

namespace puka::reliability {
namespace {

constexpr std::size_t kMarkerBytes = 16 * 1024;  // > two pipe pages: the child waits on it
constexpr const char* kMarkerKey = "zzMarker";
constexpr unsigned kChildTimeout = 600;  // s; the long form replays thousands of operations
constexpr std::size_t kWorkers = 2;      // CI may have two cores
constexpr int kDefaultOps = 300;
constexpr int kDefaultKills = 10;
constexpr int kLargestPrice = 900;  // diamonds of the dearest shop offer: no spend takes more
constexpr int kChunkFrames = 30;    // waits are split so a kill can land inside them

// What the store must keep together, and the balances the player sees.
const std::vector<std::string>& storedKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {"Mcoin", "Mdiamond", "Menergy", "Mheart",    "Mlucky",   "Mticket",
                                      "Mmagnet", "Mgun",   "Msupport", "cekquest3", "cekquest4"};
        for (int i = 1; i <= 10; ++i) k.push_back("Vshield" + std::to_string(i));
        for (int i = 1; i <= 10; ++i) k.push_back("skinpv" + std::to_string(i));
        return k;
    }();
    return keys;
}

const std::vector<std::string>& balances() {
    static const std::vector<std::string> fields = [] {
        std::vector<std::string> f = {"coin", "diamond", "energy", "heart", "lucky",
                                      "ticketSpin", "magnetIvalue", "gunIvalue", "supportIvalue"};
        for (int i = 0; i < 10; ++i) f.push_back("shieldIvalue[" + std::to_string(i) + "]");
        for (int i = 0; i < 10; ++i) f.push_back("skinProValue[" + std::to_string(i) + "]");
        return f;
    }();
    return fields;
}

enum class Kind { Setup, Stage, Shop, Sale, Spin, Box, Quest, Daily };

struct Op {
    Kind kind;
    std::vector<std::string> commands;
};

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

void waitFrames(Op& op, int frames) {
    for (; frames > 0; frames -= kChunkFrames) op.commands.push_back("frames " + std::to_string(std::min(frames, kChunkFrames)));
}

/// Closes whatever a deal may have opened.
void closeNotices(Op& op) {
    for (const char* c : {"try press PrewardShopHide", "try press PnotEnoughShopHide 1", "try press PnotEnoughShopHide 2",
                          "try press PmessageHide", "try press PrewardSpinHide", "try press PnotTicketHide"})
        op.commands.push_back(c);
}

/// A random session: the seed fixes it, so every replay is the same game.
std::vector<Op> makeSession(int count, unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Values near zero and near the limit; energy and hearts stay at or above their maximum so
    // that regeneration never changes the store behind the session's back.
    const int lowValues[] = {0, 0, 1, 29, 30, 49, 50, 99, 100, 899, 900, 1000};
    auto stageValue = [&](bool regenerating) {
        int near = pick(0, 4);
        if (near == 0) return INT_MAX - pick(0, 3000);
        if (near == 1) return INT_MAX - pick(0, 5);
        int v = lowValues[pick(0, 11)];
        return regenerating ? std::max(v, 5) : v;
    };
    std::vector<Op> ops;
    ops.push_back({Kind::Setup, {"load Menu", "seconds 2.2", "try tap DailyRewardsInterface.buttonCloseWindow",
                                 "prefs-set Menergy int 5", "prefs-set Mheart int 5"}});
    const char* shopOps[] = {"buyCoins", "buyEnergy", "buyheart", "buylucky", "buyTicket", "storeBuyDiamonds", "storeBuyCoins"};
    const int shopCounts[] = {6, 2, 2, 3, 2, 6, 1};
    for (int n = 0; n < count; ++n) {
        int roll = pick(0, 99);
        Op op{Kind::Stage, {}};
        if (roll < 30) {
            int stages = pick(1, 4);
            for (int s = 0; s < stages; ++s) {
                const std::string& f = balances()[static_cast<std::size_t>(pick(0, static_cast<int>(balances().size()) - 1))];
                bool regen = f == "energy" || f == "heart";
                op.commands.push_back("set static MenuController." + f + " " + std::to_string(stageValue(regen)));
            }
        } else if (roll < 60) {
            op.kind = Kind::Shop;
            int t = pick(0, 6);
            op.commands = {"try press PshopShow", std::string("try press ") + shopOps[t] + " " + std::to_string(pick(1, shopCounts[t])),
                           "frames 1"};
            closeNotices(op);
            op.commands.push_back("try press PshopHide");
        } else if (roll < 72) {
            op.kind = Kind::Sale;
            op.commands = {"try press PinventoryShow", "try press checkItems " + std::to_string(pick(1, 15)),
                           "try press sellItems"};
            waitFrames(op, 65);
            op.commands.push_back("try press PinventoryHide");
        } else if (roll < 82) {
            // Tickets and boxes are staged often enough that spins and boxes really happen.
            if (pick(0, 1) == 0) ops.push_back({Kind::Stage, {"set static MenuController.ticketSpin " + std::to_string(pick(1, 3))}});
            op.kind = Kind::Spin;
            op.commands = {"try press PluckyspinShow", "try press startSpin"};
            waitFrames(op, 400);
            closeNotices(op);
            op.commands.push_back("try press PluckyspinHide");
        } else if (roll < 92) {
            if (pick(0, 1) == 0) ops.push_back({Kind::Stage, {"set static MenuController.lucky " + std::to_string(pick(1, 3))}});
            op.kind = Kind::Box;
            op.commands = {"try press PluckyboxShow", "try press gachaLucky"};
            waitFrames(op, 270);
            closeNotices(op);
            op.commands.push_back("try press PluckyboxHide");
        } else if (roll < 97) {
            op.kind = Kind::Quest;
            int q = pick(0, 9);
            const int targets[] = {10000, 10000, 10, 10, 50, 30, 1, 1, 1, 1};
            op.commands = {"set static MenuController.cekQuest[" + std::to_string(q) + "] " + std::to_string(targets[q]),
                           "frames 2", "try press PquestShow", "try press questClaim " + std::to_string(q + 1),
                           "try press questClaim 11", "frames 1", "try press PquestHide"};
        } else {
            op.kind = Kind::Daily;
            op.commands = {"clock +25h", "frames 2", "try press show", "frames 2",
                           "try tap DailyRewardsInterface.buttonClaim", "frames 2",
                           "try tap DailyRewardsInterface.buttonCloseReward",
                           "try tap DailyRewardsInterface.buttonCloseWindow", "frames 1"};
        }
        ops.push_back(std::move(op));
    }
    return ops;
}

std::string snapshotCommands() {
    std::string s;
    for (const auto& k : storedKeys()) s += "print pref " + k + "\n";
    for (const auto& f : balances()) s += "print static MenuController." + f + "\n";
    return s;
}

std::string referenceScript(const std::vector<Op>& ops) {
    std::string script;
    for (const Op& op : ops) {
        for (const auto& c : op.commands) script += c + "\n";
        script += snapshotCommands();
    }
    return script;
}

/// The same session holding still on a long line just before command `at` of operation `op`.
std::string killScript(const std::vector<Op>& ops, std::size_t op, std::size_t at) {
    std::string script = "prefs-set " + std::string(kMarkerKey) + " text " + std::string(kMarkerBytes, 'm') + "\n";
    for (std::size_t i = 0; i < ops.size(); ++i)
        for (std::size_t c = 0; c < ops[i].commands.size(); ++c) {
            if (i == op && c == at) script += "print pref " + std::string(kMarkerKey) + "\n";
            script += ops[i].commands[c] + "\n";
        }
    return script;
}

ChildOptions childOptions(const std::string& data, const std::string& script) {
    ChildOptions o;
    o.args = {"--headless", "--assets", PUKA_TEST_ASSETS, "--data-dir", data, "--seed", "14",
              "--clock", "2026-03-01T09:00:00", "--script", script};
    o.timeoutSeconds = kChildTimeout;
    return o;
}

struct Snapshot {
    std::vector<std::string> stored;  // by storedKeys()
    std::vector<long long> shown;     // by balances()
};

std::vector<Snapshot> parseSnapshots(const std::string& out, std::string& error) {
    std::vector<Snapshot> snaps;
    std::istringstream in(out);
    std::string line;
    std::vector<std::string> values;
    while (std::getline(in, line)) {
        auto eq = line.find(" = ");
        if (eq == std::string::npos) continue;
        values.push_back(line.substr(eq + 3));
    }
    std::size_t group = storedKeys().size() + balances().size();
    if (values.size() % group != 0) error = "the output does not split into whole snapshots";
    for (std::size_t at = 0; at + group <= values.size(); at += group) {
        Snapshot s;
        s.stored.assign(values.begin() + static_cast<long>(at), values.begin() + static_cast<long>(at + storedKeys().size()));
        for (std::size_t f = 0; f < balances().size(); ++f)
            s.shown.push_back(std::stoll(values[at + storedKeys().size() + f]));
        snaps.push_back(std::move(s));
    }
    return snaps;
}

std::vector<std::string> storedNow(const std::string& data, std::string& error) {
    auto profile = readProfile(data, error);
    std::vector<std::string> out;
    if (!profile) return out;
    for (const auto& k : storedKeys()) {
        auto it = profile->find(k);
        if (it == profile->end()) out.push_back("<absent>");
        else if (auto* i = std::get_if<std::int32_t>(&it->second)) out.push_back(std::to_string(*i));
        else out.push_back("<not an int>");
    }
    return out;
}

struct Kill {
    std::size_t op, at;
};

class EconomySession : public ::testing::Test {
protected:
    TempDir dir_;
};

TEST_F(EconomySession, RandomDealsAtZeroAndAtTheLimitNeverWrapAndAKillNeverLosesAPaidSpend) {
    int count = envInt("PUKA_ECONOMY_OPS", kDefaultOps);
    int kills = envInt("PUKA_ECONOMY_KILLS", kDefaultKills);
    std::vector<Op> ops = makeSession(count, 14);

    // The whole session once, with every balance printed after every operation.
    std::string refScript = dir_.file("reference.script");
    writeFile(refScript, referenceScript(ops));
    ChildProcess ref(childOptions(dir_.folder("reference"), refScript));
    auto r = ref.finish();
    ASSERT_TRUE(r.exited && r.exitCode == 0) << r.describe() << "\n" << r.err;
    std::string error;
    std::vector<Snapshot> snaps = parseSnapshots(r.out, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(snaps.size(), ops.size());

    long long atLimit = 0;
    for (std::size_t i = 0; i < snaps.size(); ++i) {
        for (std::size_t f = 0; f < balances().size(); ++f) {
            long long v = snaps[i].shown[f];
            ASSERT_GE(v, 0) << balances()[f] << " negative after operation " << i;
            ASSERT_LE(v, INT_MAX) << balances()[f] << " after operation " << i;
            atLimit += v == INT_MAX;
            // Outside staging a balance only falls by a price: a wrap would fall by billions.
            if (i > 0 && ops[i].kind != Kind::Stage) {
                ASSERT_LE(snaps[i - 1].shown[f] - v, kLargestPrice) << balances()[f] << " fell in operation " << i;
            }
        }
    }

    // Kill points: half anywhere, half inside a spin or a box after it was paid for.
    std::mt19937 rng(41);
    std::vector<std::size_t> anywhere, paid;
    for (std::size_t i = 1; i < ops.size(); ++i)
        for (std::size_t c = 0; c < ops[i].commands.size(); ++c) {
            anywhere.push_back(i << 16 | c);
            if ((ops[i].kind == Kind::Spin || ops[i].kind == Kind::Box) && c >= 2) paid.push_back(i << 16 | c);
        }
    ASSERT_FALSE(paid.empty());
    std::vector<Kill> plan;
    for (int k = 0; k < kills; ++k) {
        auto& from = k % 2 == 0 ? paid : anywhere;
        std::size_t code = from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
        plan.push_back({code >> 16, code & 0xffff});
    }

    std::vector<std::string> failures(plan.size());
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            for (std::size_t k = w; k < plan.size(); k += kWorkers) {
                const Kill& kill = plan[k];
                std::string name = "kill" + std::to_string(k);
                std::string script = dir_.file(name + ".script");
                writeFile(script, killScript(ops, kill.op, kill.at));
                std::string data = dir_.folder(name);
                ChildProcess child(childOptions(data, script));
                bool reached = child.awaitLineStart(0);
                child.kill(SIGKILL);
                auto result = child.finish();
                std::string where = "operation " + std::to_string(kill.op) + " command " + std::to_string(kill.at) +
                                    " (\"" + ops[kill.op].commands[kill.at] + "\")";
                if (!reached) {
                    failures[k] = "never reached " + where + ": " + result.describe();
                    continue;
                }
                std::string readError;
                auto stored = storedNow(data, readError);
                if (!readError.empty()) {
                    failures[k] = "store after a kill at " + where + ": " + readError;
                    continue;
                }
                if (stored != snaps[kill.op - 1].stored && stored != snaps[kill.op].stored) {
                    std::string diff;
                    for (std::size_t i = 0; i < stored.size(); ++i)
                        if (stored[i] != snaps[kill.op].stored[i])
                            diff += " " + storedKeys()[i] + "=" + stored[i] + " (before " + snaps[kill.op - 1].stored[i] +
                                    ", after " + snaps[kill.op].stored[i] + ")";
                    failures[k] = "a kill at " + where + " left a state neither before nor after it:" + diff;
                }
            }
        });
    for (auto& t : workers) t.join();
    for (std::size_t k = 0; k < failures.size(); ++k) EXPECT_EQ(failures[k], "") << "kill " << k;

    // What the session really did: a paid spin or box is one ticket or box fewer after it.
    constexpr std::size_t kLucky = 4, kTicket = 5;  // indexes into balances()
    std::size_t spins = 0, boxes = 0, paidSpins = 0, paidBoxes = 0;
    for (std::size_t i = 1; i < ops.size(); ++i) {
        bool spin = ops[i].kind == Kind::Spin, box = ops[i].kind == Kind::Box;
        spins += spin;
        boxes += box;
        paidSpins += spin && snaps[i].shown[kTicket] == snaps[i - 1].shown[kTicket] - 1;
        paidBoxes += box && snaps[i].shown[kLucky] == snaps[i - 1].shown[kLucky] - 1;
    }
    std::cout << "[ economy ] " << ops.size() - 1 << " operations; " << paidSpins << " of " << spins
              << " spin attempts and " << paidBoxes << " of " << boxes << " box attempts paid; " << atLimit
              << " balance readings at the 32-bit limit; " << plan.size() << " kills\n";
}

}  // namespace
}  // namespace puka::reliability
