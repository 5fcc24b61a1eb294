// Reward: one entry of a reward list (daily calendar, timed gift) and the prize table that
// credits it to the profile.
#pragma once
#include <string>

#include "engine/Assets.h"
#include "engine/Localization.h"
#include "engine/PrefStore.h"
#include "engine/TypeRegistry.h"

namespace puka {

struct Reward {
    std::string unit;  // a unit word of the prize table; any other word is shown and grants nothing
    int reward = 0;    // amount; below 1 nothing is granted
    Sprite sprite;
};

/// The two features spell coins differently ("coins" daily, "coin" timed) and only the daily
/// calendar grants skin progress.
enum class PrizeColumn { Daily, Timed };

/// Adds the amount to the profile field of the unit and stores the field's new value.
/// Returns false (and changes nothing) for an unknown unit or an amount below 1.
bool creditPrize(PrefStore& store, PrizeColumn column, const Reward& reward);

/// "100 coins": how log lines name an entry.
[[nodiscard]] std::string describe(const Reward& reward);

/// The entry as the player reads it in the current language: "5 diamonds", "1 magnet",
/// "10 Olive skin pieces", "100 koin". A unit is named by its phrase "REWARD UNIT <unit>" (and
/// "REWARD UNIT <unit> ONE" for an amount of one) where the language has one, by its bookkeeping
/// word otherwise; an entry that grants nothing shows its word alone.
[[nodiscard]] std::string shownReward(const Localization& loc, const Reward& reward);
/// Only the unit's part of it: "diamonds".
[[nodiscard]] std::string shownUnit(const Localization& loc, const Reward& reward);

template <>
struct FieldCodec<Reward> {
    static bool load(Reward& f, const Json& j, LoadContext& ctx, std::string& e);
    static FieldValue read(const Reward& f) { return describe(f); }
};

}  // namespace puka
