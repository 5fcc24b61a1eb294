#include "profile/ProfileKeys.h"

#include <cmath>

#include "engine/TimeText.h"
#include "profile/Profile.h"

namespace puka {

namespace {

constexpr double kIntMax = INT_MAX;
// Hearts, energy and item counts: far above what play can reach, far below where a gain or a
// refill sum would stop at the 32-bit limit.
constexpr double kCountMax = 1000000;
constexpr double kBestTimeMax = 1e9;  // s
// A debug shift of the daily reward clock, in hours: a century either way.
constexpr double kDebugHoursMax = 876000;
constexpr double kRewardDayMax = 1000;
constexpr std::size_t kLanguageMax = 16, kKeyNameMax = 64, kNameMax = 256;

using P = Profile;
constexpr PrefType I = PrefType::Int, F = PrefType::Float, T = PrefType::Text;

ProfileKey count(const char* key, int* field, int fallback) { return {key, I, 0, kCountMax, KeyForm::Number, KeySuffix::None, field, nullptr, fallback}; }
ProfileKey total(const char* key, int* field = nullptr) { return {key, I, 0, kIntMax, KeyForm::Number, KeySuffix::None, field}; }
ProfileKey ranged(const char* key, double lo, double hi, int* field = nullptr, int fallback = 0) {
    return {key, I, lo, hi, KeyForm::Number, KeySuffix::None, field, nullptr, fallback};
}
ProfileKey slots(const char* stem, double hi, int* field, int firstFallback = 0) {
    return {stem, I, 0, hi, KeyForm::Number, KeySuffix::Slot, field, nullptr, 0, firstFallback};
}
ProfileKey text(const char* key, KeyForm form, KeySuffix suffix = KeySuffix::None) { return {key, T, 0, 0, form, suffix}; }

std::vector<ProfileKey> makeTable() {
    return {
        // Mirrored fields, in the order the menu loads them.
        total(keys::kCoin, &P::coin),
        total(keys::kDiamond, &P::diamond),
        count(keys::kHeart, &P::heart, defaults::kHeart),
        count(keys::kEnergy, &P::energy, defaults::kEnergy),
        {keys::kTimes, F, 0, kBestTimeMax, KeyForm::Number, KeySuffix::None, nullptr, &P::times},
        ranged(keys::kShield, 1, Profile::kSlots, &P::shieldValue, defaults::kShield),
        ranged(keys::kSkins, 0, Profile::kSlots - 1, &P::skinValue),
        count(keys::kTicket, &P::ticketSpin, 0),
        count(keys::kLucky, &P::lucky, 0),
        count(keys::kMagnet, &P::magnetIvalue, defaults::kMagnet),
        count(keys::kGun, &P::gunIvalue, defaults::kGun),
        count(keys::kSupport, &P::supportIvalue, defaults::kSupport),
        slots("skinpv", kIntMax, P::skinProValue, defaults::kFirstSkinProgress),
        slots("Vshield", kCountMax, P::shieldIvalue, defaults::kFirstShieldCount),
        slots("quest", 2, P::questValue),
        slots("cekquest", kIntMax, P::cekQuest),
        slots("cekquestdone", 1, P::cekDoneQuest),
        total(keys::kTempHearts, &P::tempHeart),
        ranged(keys::kRateMeNow, 0, 1, &P::dataRate),
        total(keys::kClickEnd, &P::clickEndless),
        total(keys::kCode),  // into the menu's own cekCodeUsed
        ranged(keys::kTutorial, 0, 1, &P::TutorialActive),
        // Settings, read by their features (the comfort fields by Profile::loadComfort).
        ranged(keys::kSound, 0, 1),
        ranged(keys::kPrivacy, 0, 1),
        ranged(keys::kReducedMotion, 0, 1),
        ranged(keys::kFrameSaver, 0, 1),
        ranged(keys::kVolMusic, 0, 100),
        ranged(keys::kVolAmbience, 0, 100),
        ranged(keys::kVolEffects, 0, 100),
        ranged(keys::kDesktopReminders, 0, 1),
        ranged(keys::kGhost, 0, 1),
        ranged(keys::kBoardShare, 0, 1),
        text(keys::kPlayerName, KeyForm::Name),
        ranged("questbonus", 0, 1),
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
        total("MY_REWARD_KEY"),
        {"LastReward", I, 0, kRewardDayMax, KeyForm::Number, KeySuffix::Instance},
        {"DebugTime", I, -kDebugHoursMax, kDebugHoursMax, KeyForm::Number, KeySuffix::Instance},
        text("LastRewardTime", KeyForm::RoundTrip, KeySuffix::Instance),
        text("TimedRewardsTime", KeyForm::RoundTrip, KeySuffix::Instance),
    };
}

bool allDigits(const std::string& s, std::size_t from) {
    if (from >= s.size() || s.size() - from > 9) return false;
    for (std::size_t i = from; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

bool matches(const ProfileKey& row, const std::string& key) {
    std::string stem = row.key;
    if (key.compare(0, stem.size(), stem) != 0) return false;
    switch (row.suffix) {
        case KeySuffix::None: return key.size() == stem.size();
        case KeySuffix::Slot: {
            std::string n = key.substr(stem.size());
            for (int k = 1; k <= Profile::kSlots; ++k)
                if (n == std::to_string(k)) return true;
            return false;
        }
        case KeySuffix::Instance:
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

std::string number(double x) {
    if (x == std::floor(x) && std::abs(x) < 1e15) return std::to_string(static_cast<long long>(x));
    return std::to_string(x);
}

bool wordOf(const std::string& s, std::size_t max, bool (*ok)(char)) {
    if (s.empty() || s.size() > max) return false;
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}

bool languageChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'; }
bool printable(char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; }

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

const std::vector<ProfileKey>& profileKeys() {
    static const std::vector<ProfileKey> table = makeTable();
    return table;
}

const ProfileKey* findProfileKey(const std::string& key) {
    for (const ProfileKey& row : profileKeys())
        if (matches(row, key)) return &row;
    return nullptr;
}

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
    if (!std::isfinite(x)) return Status::failure(key + ": not a finite number");
    if (x < row->lo) return Status::failure(key + ": " + number(x) + " is below " + number(row->lo));
    if (x > row->hi) return Status::failure(key + ": " + number(x) + " is above " + number(row->hi));
    return Ok{};
}

}  // namespace puka
