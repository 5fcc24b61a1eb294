/*
 * Builds, on first use, the table that ties profile fields and store keys to their types, defaults
 * and ranges, and answers lookups in it from either side: from a key by stem and suffix, or from a
 * field by its address. The check of a stored value finds the row by key, then tests the type,
 * then the text's form or the number's range. The profile's load, reset and printout loop over the
 * same rows and reach the process-wide fields through the pointers in them. Script registration
 * also walks the table, during static initialization, so the table must be usable before main.
 */
#include "profile/ProfileKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/TimeText.h"
#include "engine/TypeRegistry.h"
#include "profile/Profile.h"

namespace puka {

namespace {

// A double holds any 32-bit int exactly, so a row with this bound is not below INT_MAX and
// ceilingOf returns the integer limit itself.
constexpr double kIntMax = INT_MAX;
// Hearts, energy and item counts: far above what play can reach, far below where a gain or a
// refill sum would stop at the 32-bit limit.
constexpr double kCountMax = 1000000;
// Limits what checkProfileValue accepts; the load of a float applies no range.
constexpr double kBestTimeMax = 1e9;  // s
// A debug shift of the daily reward clock, in hours: a century either way.
constexpr double kDebugHoursMax = 876000;
constexpr double kRewardDayMax = 1000;
// Counted in bytes, so a UTF-8 name with multi-byte letters reaches its limit with fewer letters.
constexpr std::size_t kLanguageMax = 16, kKeyNameMax = 64, kNameMax = 256;

using P = Profile;
constexpr PrefType I = PrefType::Int, F = PrefType::Float, T = PrefType::Text;

// Row makers: a profile field (script name, member, store key, range, default), then the keys
// with no field.
ProfileKey row(const char* name, const char* key, PrefType type, double lo = 0, double hi = 0) {
    // What a maker leaves unset keeps the struct's defaults: no member, no suffix, form Number,
    // rule AsIs, initial value 0 and not a comfort setting.
    ProfileKey r;
    r.name = name;
    r.key = key;
    r.type = type;
    r.lo = lo;
    r.hi = hi;
    return r;
}
// The fallback applies only when a load finds no key; the initial value stays 0. So heart is 0
// before the first load and 5 after loading from an empty store.
ProfileKey ranged(const char* name, int* m, const char* key, double lo, double hi, int fallback = 0) {
    ProfileKey r = row(name, key, I, lo, hi);
    r.member.ints = m;
    r.fallback = fallback;
    return r;
}
ProfileKey total(const char* name, int* m, const char* key) { return ranged(name, m, key, 0, kIntMax); }
ProfileKey count(const char* name, int* m, const char* key, int fallback = 0) { return ranged(name, m, key, 0, kCountMax, fallback); }
// Taking the array by reference lets only a ten-element array compile, so the count can't run past
// the member. Only slot 1 gets firstFallback; with no keys stored, shieldIvalue loads as 1
// followed by nine zeros.
ProfileKey slots(const char* name, int (&m)[Profile::kSlots], const char* stem, double hi, int firstFallback = 0) {
    ProfileKey r = ranged(name, m, stem, 0, hi);
    r.suffix = KeySuffix::Slot;
    r.member.count = Profile::kSlots;
    r.firstFallback = firstFallback;
    return r;
}
ProfileKey seconds(const char* name, float* m, const char* key, double hi) {
    ProfileKey r = row(name, key, F, 0, hi);
    r.member.floats = m;
    return r;
}
ProfileKey comfortSwitch(const char* name, int* m, const char* key) {
    ProfileKey r = ranged(name, m, key, 0, 1);
    r.rule = LoadRule::Switch;
    r.comfort = true;
    return r;
}
// Here the initial value equals the fallback, so the volumes stand at 100 even before a load or
// after a reset, matching their initializers in Profile.
ProfileKey percent(const char* name, int* m, const char* key, int fallback) {
    ProfileKey r = ranged(name, m, key, 0, 100, fallback);
    r.initial = fallback;
    r.rule = LoadRule::Clamp;
    r.comfort = true;
    return r;
}
ProfileKey unsaved(const char* name, int* m) { return ranged(name, m, nullptr, 0, 0); }
// With a null key this row can't be found by findProfileKey, so its Int type plays no part in any
// check; the reset and the script registration still use it.
ProfileKey unsaved(const char* name, bool* m) {
    ProfileKey r = row(name, nullptr, I);
    r.member.flags = m;
    return r;
}
// With no name and no member, the row is passed over by load, savedText and the registration, but
// checkProfileValue still finds it by key.
ProfileKey setting(const char* key, double lo, double hi) { return row(nullptr, key, I, lo, hi); }
ProfileKey text(const char* key, KeyForm form, KeySuffix suffix = KeySuffix::None) {
    ProfileKey r = row(nullptr, key, T);
    r.form = form;
    r.suffix = suffix;
    return r;
}
ProfileKey instance(const char* key, double lo, double hi) {
    ProfileKey r = setting(key, lo, hi);
    r.suffix = KeySuffix::Instance;
    return r;
}

// Row order is the order of savedText's lines and of the script registration. findProfileKey
// returns the first match, so a new key must not also fit the stem and suffix of an earlier row.
std::vector<ProfileKey> makeTable() {
    return {
        // The profile's fields, in the order scripts and recordings list them.
        total("coin", &P::coin, "Mcoin"),
        total("diamond", &P::diamond, "Mdiamond"),
        count("heart", &P::heart, "Mheart", defaults::kHeart),
        count("energy", &P::energy, "Menergy", defaults::kEnergy),
        seconds("times", &P::times, "Mtimes", kBestTimeMax),
        ranged("shieldValue", &P::shieldValue, "shield", 1, Profile::kSlots, defaults::kShield),
        unsaved("shieldDamage", &P::shieldDamage),  // 1 while a shield absorbs hits in a run
        ranged("TutorialActive", &P::TutorialActive, "Mtutorial", 0, 1),
        count("ticketSpin", &P::ticketSpin, "Mticket"),
        count("magnetIvalue", &P::magnetIvalue, "Mmagnet", defaults::kMagnet),
        count("gunIvalue", &P::gunIvalue, "Mgun", defaults::kGun),
        count("supportIvalue", &P::supportIvalue, "Msupport", defaults::kSupport),
        slots("shieldIvalue", P::shieldIvalue, "Vshield", kCountMax, defaults::kFirstShieldCount),
        slots("questValue", P::questValue, "quest", 2),
        slots("cekQuest", P::cekQuest, "cekquest", kIntMax),
        slots("cekDoneQuest", P::cekDoneQuest, "cekquestdone", 1),
        total("tempHeart", &P::tempHeart, "temphearts"),
        slots("skinProValue", P::skinProValue, "skinpv", kIntMax, defaults::kFirstSkinProgress),
        ranged("skinValue", &P::skinValue, "skins", 0, Profile::kSlots - 1),
        count("lucky", &P::lucky, "Mlucky"),
        ranged("dataRate", &P::dataRate, "ratemenow", 0, 1),
        total("clickEndless", &P::clickEndless, "clickend"),
        unsaved("cekrate", &P::cekrate),  // set when a run is left; the menu may then ask for a rating
        comfortSwitch("reducedMotion", &P::reducedMotion, keys::kReducedMotion),
        comfortSwitch("frameSaver", &P::frameSaver, keys::kFrameSaver),
        percent("volMusic", &P::volMusic, "VolMusic", defaults::kVolume),
        percent("volAmbience", &P::volAmbience, "VolAmbience", defaults::kVolume),
        percent("volEffects", &P::volEffects, "VolEffects", defaults::kVolume),
        // Keys their features read themselves.
        setting(keys::kCode, 0, kIntMax),  // into the menu's own cekCodeUsed, returned by the load
        setting(keys::kSound, 0, 1),
        setting(keys::kPrivacy, 0, 1),
        setting(keys::kDesktopReminders, 0, 1),
        setting(keys::kGhost, 0, 1),
        setting(keys::kBoardShare, 0, 1),
        text(keys::kPlayerName, KeyForm::Name),
        setting("questbonus", 0, 1),
        text("language", KeyForm::Language),
        text("KeyJump", KeyForm::KeyName),
        text("PadJump", KeyForm::KeyName),
        text("KeyPause", KeyForm::KeyName),
        text("PadPause", KeyForm::KeyName),
        // Regeneration stamps.
        text("nextEnergyTime", KeyForm::LocalStamp),
        text("lastAddedTime", KeyForm::LocalStamp),
        text("nextHeartTime", KeyForm::LocalStamp),
        text("lastAddedTimeHeart", KeyForm::LocalStamp),
        // The daily reward and the timed gift (each optionally per instance).
        setting("MY_REWARD_KEY", 0, kIntMax),
        instance("LastReward", 0, kRewardDayMax),
        instance("DebugTime", -kDebugHoursMax, kDebugHoursMax),
        text("LastRewardTime", KeyForm::RoundTrip, KeySuffix::Instance),
        text("TimedRewardsTime", KeyForm::RoundTrip, KeySuffix::Instance),
    };
}

// An empty tail fails, as does one over nine digits; the largest accepted, 999999999, still fits a
// 32-bit int.
bool allDigits(const std::string& s, std::size_t from) {
    if (from >= s.size() || s.size() - from > 9) return false;
    for (std::size_t i = from; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// The row's key must not be null, as a string is built from it; findProfileKey tests that first.
// The suffix rule keeps shared stems apart: "questbonus" starts with "quest", but "bonus" is no
// slot number, so the search goes on to its own row.
bool matches(const ProfileKey& row, const std::string& key) {
    std::string stem = row.key;
    if (key.compare(0, stem.size(), stem) != 0) return false;
    switch (row.suffix) {
        case KeySuffix::None: return key.size() == stem.size();
        case KeySuffix::Slot: {
            std::string n = key.substr(stem.size());
            // Comparing with the printed number accepts just the spelling keyAt produces:
            // "quest10" matches, while "quest0", "quest01" and "quest11" do not.
            for (int k = 1; k <= Profile::kSlots; ++k)
                if (n == std::to_string(k)) return true;
            return false;
        }
        case KeySuffix::Instance:
            // The size test comes first, so the character after the stem is read only when there
            // is one. "LastReward_12" matches; "LastRewardTime" has no underscore there and does
            // not.
            return key.size() == stem.size() || (key[stem.size()] == '_' && allDigits(key, stem.size() + 1));
    }
    return false;
}

const char* typeWord(PrefType t) { return t == PrefType::Int ? "an int" : t == PrefType::Float ? "a float" : "text"; }

PrefType typeOf(const PrefValue& v) {
    return std::holds_alternative<std::int32_t>(v) ? PrefType::Int
           : std::holds_alternative<float>(v)      ? PrefType::Float
                                                   : PrefType::Text;
}

// Whole numbers print without decimals, 1000000 rather than 1000000.000000. The 1e15 limit keeps
// the cast within the range of long long.
std::string number(double x) {
    if (x == std::floor(x) && std::abs(x) < 1e15) return std::to_string(static_cast<long long>(x));
    return std::to_string(x);
}

// Refuses empty text, so a form that allows it must test for that before calling.
bool wordOf(const std::string& s, std::size_t max, bool (*ok)(char)) {
    if (s.empty() || s.size() > max) return false;
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}

bool languageChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'; }
// The cast matters where char is signed: bytes of 0x80 and up, as in UTF-8 letters, would
// otherwise be negative and count as control characters.
bool printable(char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; }

// Returns null for text that fits, otherwise the end of a sentence that checkProfileValue
// completes with the key.
const char* formFault(KeyForm form, const std::string& s) {
    switch (form) {
        case KeyForm::Number: return nullptr;
        case KeyForm::LocalStamp:
            return s.empty() || timetext::parseLocalStamp(s) ? nullptr
                                                             : "is not a time \"yyyy-MM-ddTHH:mm:ss\" of the years 1970 to 9999";
        case KeyForm::RoundTrip:
            return s.empty() || timetext::parseRoundTrip(s, 0)
                       ? nullptr
                       : "is not a time \"yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm\" of the years 1970 to 9999";
        case KeyForm::Language: return wordOf(s, kLanguageMax, languageChar) ? nullptr : "is not a language code";
        case KeyForm::KeyName: return wordOf(s, kKeyNameMax, printable) ? nullptr : "is not a key name";
        case KeyForm::Name: return s.empty() || wordOf(s, kNameMax, printable) ? nullptr : "is not a name (256 bytes at most, no control characters)";
    }
    return nullptr;
}

}  // namespace

// A local static is built on the first call, so the registration below can use the table during
// static initialization whatever the order of source files. The vector is const and never resized,
// so row pointers handed out by the lookups stay valid.
const std::vector<ProfileKey>& profileKeys() {
    static const std::vector<ProfileKey> table = makeTable();
    return table;
}

const ProfileKey* findProfileKey(const std::string& key) {
    for (const ProfileKey& row : profileKeys())
        if (row.key && matches(row, key)) return &row;
    return nullptr;
}

// Writes index only when a row is found. For &shieldIvalue[2] with 4-byte ints the address lies 8
// bytes past the first element, and 8 / 4 gives index 2.
const ProfileKey* rowOf(const void* value, int& index) {
    for (const ProfileKey& row : profileKeys()) {
        const void* first = row.member.ints     ? static_cast<const void*>(row.member.ints)
                            : row.member.floats ? static_cast<const void*>(row.member.floats)
                                                : static_cast<const void*>(row.member.flags);
        std::uintptr_t size = row.member.ints ? sizeof(int) : row.member.floats ? sizeof(float) : sizeof(bool);
        // Addresses, not pointer order: the members are separate objects.
        auto from = reinterpret_cast<std::uintptr_t>(first), at = reinterpret_cast<std::uintptr_t>(value);
        // Rows without a member have a null first address and must be skipped. The end is
        // exclusive, so an address just past an array belongs to whatever object lies there.
        if (!first || at < from || at >= from + size * static_cast<std::uintptr_t>(row.member.count)) continue;
        index = static_cast<int>((at - from) / size);
        return &row;
    }
    return nullptr;
}

// Slots are numbered from one in the store and from zero in memory. An Instance row gives its bare
// stem. The key must not be null.
std::string ProfileKey::keyAt(int index) const {
    return suffix == KeySuffix::Slot ? key + std::to_string(index + 1) : std::string(key);
}

// Only Switch and Clamp alter what was stored: a switch saved as 7 reads as 1 and a volume saved
// as 150 reads as 100. Under AsIs a value outside the row's range reaches the field unchanged.
int ProfileKey::readInt(const PrefStore& store, int index) const {
    int absent = suffix == KeySuffix::Slot && index == 0 ? firstFallback : fallback;
    int v = store.getInt(keyAt(index), absent);
    switch (rule) {
        case LoadRule::AsIs: return v;
        case LoadRule::Switch: return v != 0 ? 1 : 0;
        case LoadRule::Clamp: return std::clamp(v, static_cast<int>(lo), static_cast<int>(hi));
    }
    return v;
}

// Stops at the first failure. Types must agree exactly, so an int under "Mtimes" is refused
// although it would convert. With "quest3" set to 5 the row's upper bound is 2 and the failure
// reads "quest3: 5 is above 2".
Status checkProfileValue(const std::string& key, const PrefValue& value) {
    const ProfileKey* row = findProfileKey(key);
    if (!row) return Status::failure(key + ": not a key this game keeps");
    PrefType type = typeOf(value);
    if (type != row->type)
        return Status::failure(key + ": " + typeWord(type) + " where " + typeWord(row->type) + " is kept");
    if (type == PrefType::Text) {
        const std::string& s = std::get<std::string>(value);
        if (const char* fault = formFault(row->form, s)) return Status::failure(key + ": the text " + fault);
        return Ok{};
    }
    double x = type == PrefType::Int ? std::get<std::int32_t>(value) : static_cast<double>(std::get<float>(value));
    // NaN compares false with both bounds and would pass the two range tests below.
    if (!std::isfinite(x)) return Status::failure(key + ": not a finite number");
    if (x < row->lo) return Status::failure(key + ": " + number(x) + " is below " + number(row->lo));
    if (x > row->hi) return Status::failure(key + ": " + number(x) + " is above " + number(row->hi));
    return Ok{};
}

// ---- the profile's walks over the table (declared in profile/Profile.h) ----

namespace {

/// Reads one row's elements from the store into its member.
void loadRow(const ProfileKey& row, const PrefStore& s) {
    // A float row is read as one value under its bare key, so a float array would need a loop and
    // keyAt as the ints have.
    if (row.member.floats) *row.member.floats = s.getFloat(row.key, static_cast<float>(row.fallback));
    if (!row.member.ints) return;
    for (int k = 0; k < row.member.count; ++k) row.member.ints[k] = row.readInt(s, k);
}

bool saved(const ProfileKey& row) { return row.key && !row.member.empty(); }

}  // namespace

int Profile::load(const PrefStore& s) {
    // Fields without a key, shieldDamage and cekrate, keep whatever they hold.
    for (const ProfileKey& row : profileKeys())
        if (saved(row)) loadRow(row, s);
    loaded = true;
    // The row for this key has no member, so the loop above did not read it.
    return s.getInt(keys::kCode, 0);
}

std::string Profile::savedText() {
    std::string out;
    for (const ProfileKey& row : profileKeys()) {
        if (!saved(row)) continue;
        for (int k = 0; k < row.member.count; ++k) {
            out += row.name;
            if (row.suffix == KeySuffix::Slot) out += "[" + std::to_string(k) + "]";
            // to_string gives floats six decimals, so smaller differences don't show in the text.
            out += "=" + (row.member.floats ? std::to_string(row.member.floats[k]) : std::to_string(row.member.ints[k])) + "\n";
        }
    }
    return out;
}

void Profile::loadComfort(const PrefStore& s) {
    for (const ProfileKey& row : profileKeys())
        if (row.comfort) loadRow(row, s);
}

// Comfort rows come from comfortSwitch or percent, which give each an int member and a key without
// suffix; the dereference and the use of the bare key rely on that.
void Profile::storeComfort(PrefStore& s) {
    for (const ProfileKey& row : profileKeys())
        if (row.comfort) s.setInt(row.key, *row.member.ints);
}

void Profile::resetToInitial() {
    for (const ProfileKey& row : profileKeys())
        for (int k = 0; k < row.member.count; ++k) {
            if (row.member.ints) row.member.ints[k] = row.initial;
            if (row.member.floats) row.member.floats[k] = static_cast<float>(row.initial);
            if (row.member.flags) row.member.flags[k] = row.initial != 0;
        }
    loaded = false;
}

namespace {

/// Scripts and tests reach the profile as MenuController.FIELD; the menu's behaviour class
/// registers under the same name and so shares this table.
const bool kProfileStatics = [] {
    TypeInfo& t = TypeRegistry::instance().add("MenuController", typeid(Profile));
    TypeBuilder<Profile> b(t);
    for (const ProfileKey& row : profileKeys()) {
        // Without this skip a row that has no field would fall to the last branch and register a
        // null pointer.
        if (!row.name) continue;
        if (row.member.ints) b.staticField(row.name, row.member.ints, row.member.count);
        else if (row.member.floats) b.staticField(row.name, row.member.floats, row.member.count);
        else b.staticField(row.name, row.member.flags, row.member.count);
    }
    b.onReset(&Profile::resetToInitial);
    return true;
}();

}  // namespace

}  // namespace puka
