#include "profile/Profile.h"

#include <algorithm>
#include <string>

#include "engine/TypeRegistry.h"
#include "profile/ProfileKeys.h"

namespace puka {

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
bool Profile::loaded = false;
int Profile::reducedMotion = 0;
int Profile::frameSaver = 0;
int Profile::volMusic = defaults::kVolume;
int Profile::volAmbience = defaults::kVolume;
int Profile::volEffects = defaults::kVolume;

std::string skinKey(int k) { return "skinpv" + std::to_string(k); }
std::string shieldKey(int k) { return "Vshield" + std::to_string(k); }
std::string questKey(int k) { return "quest" + std::to_string(k); }
std::string questCounterKey(int k) { return "cekquest" + std::to_string(k); }
std::string questDoneKey(int k) { return "cekquestdone" + std::to_string(k); }

int Profile::load(const PrefStore& s) {
    for (const ProfileKey& row : profileKeys()) {
        if (row.floatField) *row.floatField = s.getFloat(row.key, static_cast<float>(row.fallback));
        if (!row.field) continue;
        if (row.suffix != KeySuffix::Slot) {
            *row.field = s.getInt(row.key, row.fallback);
            continue;
        }
        for (int k = 1; k <= kSlots; ++k)
            row.field[k - 1] = s.getInt(row.key + std::to_string(k), k == 1 ? row.firstFallback : 0);
    }
    int code = s.getInt(keys::kCode, 0);
    loadComfort(s);
    loaded = true;
    return code;
}

std::string Profile::savedText() {
    std::string out;
    auto add = [&out](const std::string& name, auto value) {
        out += name + "=" + std::to_string(value) + "\n";
    };
    add("coin", coin); add("diamond", diamond); add("heart", heart); add("energy", energy); add("times", times);
    add("shieldValue", shieldValue); add("skinValue", skinValue); add("ticketSpin", ticketSpin); add("lucky", lucky);
    add("magnetIvalue", magnetIvalue); add("gunIvalue", gunIvalue); add("supportIvalue", supportIvalue);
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
int switchValue(const PrefStore& s, const char* key) { return s.getInt(key, 0) != 0 ? 1 : 0; }
int percentValue(const PrefStore& s, const char* key) { return std::clamp(s.getInt(key, defaults::kVolume), 0, 100); }
}  // namespace

void Profile::loadComfort(const PrefStore& s) {
    reducedMotion = switchValue(s, keys::kReducedMotion);
    frameSaver = switchValue(s, keys::kFrameSaver);
    volMusic = percentValue(s, keys::kVolMusic);
    volAmbience = percentValue(s, keys::kVolAmbience);
    volEffects = percentValue(s, keys::kVolEffects);
}

void Profile::storeComfort(PrefStore& s) {
    s.setInt(keys::kReducedMotion, reducedMotion);
    s.setInt(keys::kFrameSaver, frameSaver);
    s.setInt(keys::kVolMusic, volMusic);
    s.setInt(keys::kVolAmbience, volAmbience);
    s.setInt(keys::kVolEffects, volEffects);
}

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
    loaded = false;
    reducedMotion = frameSaver = 0;
    volMusic = volAmbience = volEffects = defaults::kVolume;
}

namespace {

/// Scripts and tests reach the profile as MenuController.FIELD; the menu's behaviour class
/// registers under the same name and so shares this table.
const bool kProfileStatics = [] {
    TypeInfo& t = TypeRegistry::instance().add("MenuController", typeid(Profile));
    TypeBuilder<Profile> b(t);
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
