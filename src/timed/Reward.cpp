/*
 * Turns a reward entry into profile gains and player-facing text, and loads such entries from
 * JSON. One table links each unit word to a profile field, with separate spellings for the daily
 * and timed features; creditPrize searches it and passes the amount to gain(). The text helpers do
 * not consult the table, so an unknown unit can still be shown.
 */
#include "timed/Reward.h"

#include <cstring>

#include "profile/Balance.h"
#include "profile/Profile.h"

namespace puka {

namespace {

struct Prize {
    const char* daily;  // unit word of the daily calendar, null if it grants nothing there
    const char* timed;  // unit word of the timed gift
    int* field;
};

// Words are unique within each column, so row order does not affect which field is credited.
const Prize kPrizes[] = {
    {"coins", "coin", &Profile::coin},
    {"diamond", "diamond", &Profile::diamond},
    {"heart", "heart", &Profile::heart},
    {"energy", "energy", &Profile::energy},
    {"shield", "shield", &Profile::shieldIvalue[0]},
    {"box", "box", &Profile::lucky},
    {"magnet", "magnet", &Profile::magnetIvalue},
    {"support", "support", &Profile::supportIvalue},
    {"gunner", "gunner", &Profile::gunIvalue},
    {"ticket", "ticket", &Profile::ticketSpin},
    {"olive", nullptr, &Profile::skinProValue[3]},
    {"roxy", nullptr, &Profile::skinProValue[4]},
    {"charlie", nullptr, &Profile::skinProValue[5]},
    {"gracie", nullptr, &Profile::skinProValue[6]},
    {"frankie", nullptr, &Profile::skinProValue[7]},
    {"molly", nullptr, &Profile::skinProValue[8]},
};

}  // namespace

bool creditPrize(PrefStore& store, PrizeColumn column, const Reward& reward) {
    if (reward.reward < 1) return false;
    for (const Prize& p : kPrizes) {
        const char* word = column == PrizeColumn::Daily ? p.daily : p.timed;
        // The null test must come first, because comparing a string with a null pointer is
        // undefined. A timed "coins" matches nothing here, while a timed "coin" reaches the coin
        // field.
        if (!word || reward.unit != word) continue;
        gain(store, *p.field, reward.reward);
        return true;
    }
    return false;
}

std::string describe(const Reward& reward) { return std::to_string(reward.reward) + " " + reward.unit; }

std::string shownUnit(const Localization& loc, const Reward& reward) {
    const std::string key = "REWARD UNIT " + reward.unit;
    if (reward.reward < 1) return reward.unit;
    // An amount of 1 without a ONE phrase falls through to the general phrase, then to the bare
    // unit word.
    if (reward.reward == 1 && loc.has(key + " ONE")) return loc.get(key + " ONE");
    return loc.has(key) ? loc.get(key) : reward.unit;
}

std::string shownReward(const Localization& loc, const Reward& reward) {
    if (reward.reward < 1) return reward.unit;
    return std::to_string(reward.reward) + " " + shownUnit(loc, reward);
}

// Keys left out keep the value the entry already had. Loading stops at the first bad key, and keys
// read before it stay written.
bool FieldCodec<Reward>::load(Reward& f, const Json& j, LoadContext& ctx, std::string& e) {
    if (!j.is_object()) { e = "expected {\"unit\": TEXT, \"reward\": N, \"sprite\": NAME}"; return false; }
    for (auto& [k, v] : j.items()) {
        bool ok = k == "unit" ? FieldCodec<std::string>::load(f.unit, v, ctx, e)
                : k == "reward" ? FieldCodec<int>::load(f.reward, v, ctx, e)
                : k == "sprite" ? FieldCodec<Sprite>::load(f.sprite, v, ctx, e)
                : (e = "unknown reward key \"" + k + "\"", false);
        if (!ok) { e = k + ": " + e; return false; }
    }
    return true;
}

}  // namespace puka
