/*
 * Holds the player's progress and comfort settings as static fields, shared by the whole program,
 * and moves them between memory and the preference store. load() fills the fields from the store,
 * with a default for a missing key, and ends with loadComfort(), which can also run by itself.
 * Only the comfort settings are written back here, by storeComfort(). savedText() prints fields as
 * text, resetToInitial() puts them back to their start values, and a table built at start-up
 * exposes them by name as MenuController fields.
 */
#include "profile/Profile.h"

#include <algorithm>
#include <string>

#include "engine/TypeRegistry.h"

namespace puka {

// These are the values before load() runs: zero or false, except the volumes. resetToInitial()
// repeats them, so a new field belongs in both places.
int Profile::coin = 0;
int Profile::diamond = 0;
int Profile::heart = 0;
int Profile::energy = 0;
float Profile::times = 0;
int Profile::shieldValue = 0;
int Profile::shieldDamage = 0;
int Profile::TutorialActive = 0;
int Profile::ticketSpin = 0;
int Profile::magnetIvalue = 0;
int Profile::gunIvalue = 0;
int Profile::supportIvalue = 0;
int Profile::shieldIvalue[kSlots] = {};
int Profile::questValue[kSlots] = {};
int Profile::cekQuest[kSlots] = {};
int Profile::cekDoneQuest[kSlots] = {};
int Profile::tempHeart = 0;
int Profile::skinProValue[kSlots] = {};
int Profile::skinValue = 0;
int Profile::lucky = 0;
int Profile::dataRate = 0;
int Profile::clickEndless = 0;
bool Profile::cekrate = false;
int Profile::reducedMotion = 0;
int Profile::frameSaver = 0;
int Profile::volMusic = defaults::kVolume;
int Profile::volAmbience = defaults::kVolume;
int Profile::volEffects = defaults::kVolume;

// Store keys count slots from 1, arrays from 0: skinKey(1) is "skinpv1" and belongs to
// skinProValue[0].
std::string skinKey(int k) { return "skinpv" + std::to_string(k); }
std::string shieldKey(int k) { return "Vshield" + std::to_string(k); }
std::string questKey(int k) { return "quest" + std::to_string(k); }
std::string questCounterKey(int k) { return "cekquest" + std::to_string(k); }
std::string questDoneKey(int k) { return "cekquestdone" + std::to_string(k); }

// Returns the stored code instead of keeping it in a field. shieldDamage and cekrate are not read,
// so they keep whatever value they had.
int Profile::load(const PrefStore& s) {
    coin = s.getInt(keys::kCoin, 0);
    diamond = s.getInt(keys::kDiamond, 0);
    heart = s.getInt(keys::kHeart, defaults::kHeart);
    energy = s.getInt(keys::kEnergy, defaults::kEnergy);
    times = s.getFloat(keys::kTimes, 0.0f);
    shieldValue = s.getInt(keys::kShield, defaults::kShield);
    skinValue = s.getInt(keys::kSkins, 0);
    ticketSpin = s.getInt(keys::kTicket, 0);
    lucky = s.getInt(keys::kLucky, 0);
    magnetIvalue = s.getInt(keys::kMagnet, defaults::kMagnet);
    gunIvalue = s.getInt(keys::kGun, defaults::kGun);
    supportIvalue = s.getInt(keys::kSupport, defaults::kSupport);
    // Only the first slot of skins and shields has a default of its own; with an empty store,
    // slots 2 and up start at 0.
    for (int k = 1; k <= kSlots; ++k) skinProValue[k - 1] = s.getInt(skinKey(k), k == 1 ? defaults::kFirstSkinProgress : 0);
    for (int k = 1; k <= kSlots; ++k) shieldIvalue[k - 1] = s.getInt(shieldKey(k), k == 1 ? defaults::kFirstShieldCount : 0);
    for (int k = 1; k <= kSlots; ++k) questValue[k - 1] = s.getInt(questKey(k), 0);
    for (int k = 1; k <= kSlots; ++k) cekQuest[k - 1] = s.getInt(questCounterKey(k), 0);
    for (int k = 1; k <= kSlots; ++k) cekDoneQuest[k - 1] = s.getInt(questDoneKey(k), 0);
    tempHeart = s.getInt(keys::kTempHearts, 0);
    dataRate = s.getInt(keys::kRateMeNow, 0);
    clickEndless = s.getInt(keys::kClickEnd, 0);
    int code = s.getInt(keys::kCode, 0);
    TutorialActive = s.getInt(keys::kTutorial, 0);
    loadComfort(s);
    return code;
}

// One NAME=VALUE line per field, under the field's name and not its store key. shieldDamage and
// cekrate are left out, matching load().
std::string Profile::savedText() {
    std::string out;
    // value is an int or a float; std::to_string prints a float with six decimals, so times 1.5
    // gives "times=1.500000".
    auto add = [&out](const std::string& name, auto value) {
        out += name + "=" + std::to_string(value) + "\n";
    };
    add("coin", coin); add("diamond", diamond); add("heart", heart); add("energy", energy); add("times", times);
    add("shieldValue", shieldValue); add("skinValue", skinValue); add("ticketSpin", ticketSpin); add("lucky", lucky);
    add("magnetIvalue", magnetIvalue); add("gunIvalue", gunIvalue); add("supportIvalue", supportIvalue);
    // The printed index is the array's, so the value stored under "quest3" shows as questValue[2].
    for (int k = 0; k < kSlots; ++k) {
        std::string i = "[" + std::to_string(k) + "]";
        add("skinProValue" + i, skinProValue[k]); add("shieldIvalue" + i, shieldIvalue[k]);
        add("questValue" + i, questValue[k]); add("cekQuest" + i, cekQuest[k]); add("cekDoneQuest" + i, cekDoneQuest[k]);
    }
    add("tempHeart", tempHeart); add("dataRate", dataRate); add("clickEndless", clickEndless);
    add("TutorialActive", TutorialActive); add("reducedMotion", reducedMotion); add("frameSaver", frameSaver);
    add("volMusic", volMusic); add("volAmbience", volAmbience); add("volEffects", volEffects);
    return out;
}

namespace {
// Any non-zero number counts as on, so the field is exactly 0 or 1: a stored 7 gives 1.
int switchValue(const PrefStore& s, const char* key) { return s.getInt(key, 0) != 0 ? 1 : 0; }
// Keeps volumes within 0 to 100: a stored 130 loads as 100 and -5 as 0.
int percentValue(const PrefStore& s, const char* key) { return std::clamp(s.getInt(key, defaults::kVolume), 0, 100); }
}  // namespace

void Profile::loadComfort(const PrefStore& s) {
    reducedMotion = switchValue(s, keys::kReducedMotion);
    frameSaver = switchValue(s, keys::kFrameSaver);
    volMusic = percentValue(s, keys::kVolMusic);
    volAmbience = percentValue(s, keys::kVolAmbience);
    volEffects = percentValue(s, keys::kVolEffects);
}

// Writes the fields as they stand, without a range check; loadComfort() applies the ranges when
// they are read again.
void Profile::storeComfort(PrefStore& s) {
    s.setInt(keys::kReducedMotion, reducedMotion);
    s.setInt(keys::kFrameSaver, frameSaver);
    s.setInt(keys::kVolMusic, volMusic);
    s.setInt(keys::kVolAmbience, volAmbience);
    s.setInt(keys::kVolEffects, volEffects);
}

// This is the state before any load, not that of a new player: heart, energy and shieldValue
// become 0 here, while load() on an empty store gives them their defaults. Nothing is written to
// the store.
void Profile::resetToInitial() {
    coin = diamond = heart = energy = 0;
    times = 0;
    shieldValue = shieldDamage = TutorialActive = ticketSpin = 0;
    magnetIvalue = gunIvalue = supportIvalue = 0;
    std::fill(std::begin(shieldIvalue), std::end(shieldIvalue), 0);
    std::fill(std::begin(questValue), std::end(questValue), 0);
    std::fill(std::begin(cekQuest), std::end(cekQuest), 0);
    std::fill(std::begin(cekDoneQuest), std::end(cekDoneQuest), 0);
    std::fill(std::begin(skinProValue), std::end(skinProValue), 0);
    tempHeart = skinValue = lucky = dataRate = clickEndless = 0;
    cekrate = false;
    reducedMotion = frameSaver = 0;
    volMusic = volAmbience = volEffects = defaults::kVolume;
}

namespace {

/// Scripts and tests reach the profile as MenuController.FIELD; the menu's behaviour class
/// registers under the same name and so shares this table.
const bool kProfileStatics = [] {
    // The lambda runs during static initialisation, and kProfileStatics exists only to trigger it.
    TypeInfo& t = TypeRegistry::instance().add("MenuController", typeid(Profile));
    TypeBuilder<Profile> b(t);
    // The table is given the addresses of the fields themselves; a new field needs an entry here
    // to be reachable by name.
    b.staticField("coin", &Profile::coin).staticField("diamond", &Profile::diamond)
        .staticField("heart", &Profile::heart).staticField("energy", &Profile::energy)
        .staticField("times", &Profile::times).staticField("shieldValue", &Profile::shieldValue)
        .staticField("shieldDamage", &Profile::shieldDamage).staticField("TutorialActive", &Profile::TutorialActive)
        .staticField("ticketSpin", &Profile::ticketSpin).staticField("magnetIvalue", &Profile::magnetIvalue)
        .staticField("gunIvalue", &Profile::gunIvalue).staticField("supportIvalue", &Profile::supportIvalue)
        .staticField("shieldIvalue", &Profile::shieldIvalue).staticField("questValue", &Profile::questValue)
        .staticField("cekQuest", &Profile::cekQuest).staticField("cekDoneQuest", &Profile::cekDoneQuest)
        .staticField("tempHeart", &Profile::tempHeart).staticField("skinProValue", &Profile::skinProValue)
        .staticField("skinValue", &Profile::skinValue).staticField("lucky", &Profile::lucky)
        .staticField("dataRate", &Profile::dataRate).staticField("clickEndless", &Profile::clickEndless)
        .staticField("cekrate", &Profile::cekrate).staticField("reducedMotion", &Profile::reducedMotion)
        .staticField("frameSaver", &Profile::frameSaver).staticField("volMusic", &Profile::volMusic)
        .staticField("volAmbience", &Profile::volAmbience).staticField("volEffects", &Profile::volEffects);
    b.onReset(&Profile::resetToInitial);
    return true;
}();

}  // namespace

}  // namespace puka
