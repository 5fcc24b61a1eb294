// GameManager, skills: the shield, gun, magnet and air-support buttons, their cooldowns and
// active phases, the missiles they launch and the item counts on the buttons.
#include <algorithm>

#include "engine/Engine.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "run/GameManager.h"
#include "run/GameManagerTables.h"
#include "services/soundManager.h"

namespace puka {

namespace {
constexpr float kActiveSeconds = 10.0f;      // s every shield, gun and magnet phase lasts
constexpr float kGunShotInterval = 0.1f;     // s between gun shots
constexpr float kGunMissileLife = 0.5f;      // s a gun missile lives
constexpr float kSupportMissileLife = 2.0f;  // s an air-support missile lives
constexpr int kSupportMissiles = 6;
constexpr int kShieldLevels = 10;
constexpr Color kStocked{255, 255, 255, 255};
constexpr Color kEmptyButton{150, 146, 160, 255};  // an empty skill button: greyed
constexpr Color kEmptyIcon{170, 170, 180, 200};
constexpr std::uint8_t kDimAlpha = 110;            // its count pill, dimmed

/// What a skill button uses: the tutorial step that teaches it, the cekQuest element it counts,
/// the order of its two saves (the magnet saves its quest counter first, as it always has), and
/// the log line of a press with nothing to use.
struct SkillUse {
    int lesson;
    int quest;
    bool questFirst = false;
    const char* emptyNote = nullptr;
};
constexpr SkillUse kShieldUse{2, 6, false, "not enough shield"};
constexpr SkillUse kGunUse{3, 8};
constexpr SkillUse kMagnetUse{5, 7, true};
constexpr SkillUse kSupportUse{4, 9};

/// Shield cooldown of level k (1..10): 60 s at level 1 down to 15 s at level 10.
float shieldCooldown(int level) { return 65.0f - 5.0f * static_cast<float>(level); }

void show(GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}
// The clamp matters on the last step of a countdown, when a timer passes zero: -0.01 / 10 would
// otherwise become a negative fill.
void setFill(Image* img, float value) {
    if (img) img->fillAmount = std::clamp(value, 0.0f, 1.0f);
}

/// The cooldown step shared by the four skills.
void cooldownStep(Engine& e, bool& cool, float& timer, float length, Image* fill, Button* button) {
    if (!cool) return;
    if (timer > 0) {
        timer -= e.time().deltaTime;
        setFill(fill, timer / length);
        // The log notes the change (the step that turns the button off), not every frame of it:
        // a line a frame was megabytes over a long session.
        if (!button || button->interactable) e.log().info("timeleft");
        if (button) button->interactable = false;
    } else {
        e.log().info("default value");
        cool = false;
        setFill(fill, 0);
        timer = length;
        if (button) button->interactable = true;
    }
}
/// A skill button's press: its lesson, then one of `items` spent and the skill's quest counted,
/// unless the skill is cooling, not usable now or has nothing to use (`items` null or at 0).
bool useSkill(GameManager& gm, const SkillUse& use, bool cooling, int* items) {
    gm.lessonControl(use.lesson);
    // One phase, one item: a second tap in the same frame finds the skill already cooling; and
    // nothing is spent on a scene that is going.
    if (cooling || !gm.skillUsable(use.lesson)) return false;
    if (!items || *items < 1) {
        if (use.emptyNote) gm.engine().log().info(use.emptyNote);
        return false;
    }
    soundManager::cue(&soundManager::btnSkill);
    auto& prefs = gm.engine().prefs();
    if (use.questFirst) gain(prefs, Profile::cekQuest[use.quest], 1);
    spend(prefs, *items, 1);
    if (!use.questFirst) gain(prefs, Profile::cekQuest[use.quest], 1);
    return true;
}
}  // namespace

// The strings are the names scenes and scripts look up, and invoke() also finds methods by such a
// string. Renaming a member in C++ is harmless, while changing its string breaks whatever still
// uses the old one.
void gamemanager::describeSkills(TypeBuilder<GameManager>& t) {
    // The timers and flags are readable by scripts and tests; scenes leave them alone.
    t.field("shieldCD", &GameManager::shieldCD).field("shieldBtn", &GameManager::shieldBtn)
        .field("shieldCool", &GameManager::shieldCool).field("timeShield", &GameManager::timeShield)
        .field("maxShield", &GameManager::maxShield).field("shieldClone", &GameManager::shieldClone)
        .field("startShield", &GameManager::startShield).field("endTimeShield", &GameManager::endTimeShield)
        .field("IshieldCD", &GameManager::IshieldCD);
    t.field("gunsCD", &GameManager::gunsCD).field("gunsBtn", &GameManager::gunsBtn)
        .field("gunsCool", &GameManager::gunsCool).field("timeGuns", &GameManager::timeGuns)
        .field("maxGuns", &GameManager::maxGuns).field("startGun", &GameManager::startGun)
        .field("endTimeGun", &GameManager::endTimeGun).field("gun", &GameManager::gun)
        .field("bullet", &GameManager::bullet).field("delayGun", &GameManager::delayGun)
        .field("IgunCD", &GameManager::IgunCD).field("effectShoot", &GameManager::effectShoot);
    t.field("magnetCD", &GameManager::magnetCD).field("magnetBtn", &GameManager::magnetBtn)
        .field("magnetCool", &GameManager::magnetCool).field("timeMagnet", &GameManager::timeMagnet)
        .field("maxMagnet", &GameManager::maxMagnet).field("endTimeMagnet", &GameManager::endTimeMagnet)
        .field("ImagnetCD", &GameManager::ImagnetCD).field("effectMagnet", &GameManager::effectMagnet);
    t.field("supportCD", &GameManager::supportCD).field("supportBtn", &GameManager::supportBtn)
        .field("supportCool", &GameManager::supportCool).field("timeSupport", &GameManager::timeSupport)
        .field("maxSupport", &GameManager::maxSupport).field("supportObj", &GameManager::supportObj)
        .field("bulletSupport", &GameManager::bulletSupport);
    t.method("btnShield", &GameManager::btnShield).method("btnGuns", &GameManager::btnGuns)
        .method("btnMagnet", &GameManager::btnMagnet).method("btnSupport", &GameManager::btnSupport)
        .method("shieldActivate", &GameManager::shieldActivate).method("gunActivate", &GameManager::gunActivate)
        .method("magnetActivate", &GameManager::magnetActivate).method("supportActivate", &GameManager::supportActivate)
        .method("valueCheckSkill", &GameManager::valueCheckSkill).method("GunFire", &GameManager::GunFire)
        .method("SupportFire", &GameManager::SupportFire);
}

// Loads each cooldown timer with its full length, because cooldownStep counts down from whatever
// it finds: a timer left at 0 would end the cooldown on its first step.
void GameManager::resetSkillTimers() {
    timeMagnet = maxMagnet;
    timeGuns = maxGuns;
    timeShield = maxShield;
    timeSupport = maxSupport;
}

// ---- buttons ----

bool GameManager::skillUsable(int lesson) const {
    // Only while the run is in motion (never on the game-over panel or a scene that is going);
    // a tutorial keeps each skill for its own lesson, so mashing keys early cannot empty it.
    if (phase() != RunPhase::Running) return false;
    return Profile::TutorialActive != 0 || tutorialStep == lesson;
}

void GameManager::btnShield() {
    // A level outside 1..10 has no items: the button does nothing, as with an empty level.
    int k = Profile::shieldValue;
    int* items = k >= 1 && k <= kShieldLevels ? &Profile::shieldIvalue[k - 1] : nullptr;
    if (!useSkill(*this, kShieldUse, shieldCool, items)) return;
    maxShield = shieldCooldown(k);
    startShield = true;
    shieldCool = true;
    for (std::size_t i = 0; i < shieldClone.size(); ++i) show(shieldClone[i], static_cast<int>(i) == k - 1);
    Profile::shieldDamage = 1;
}

void GameManager::btnGuns() {
    if (!useSkill(*this, kGunUse, gunsCool, &Profile::gunIvalue)) return;
    startGun = true;
    gunsCool = true;
}

void GameManager::btnMagnet() {
    if (!useSkill(*this, kMagnetUse, magnetCool, &Profile::magnetIvalue)) return;
    magnetCool = true;
    startMagnet = true;
}

void GameManager::btnSupport() {
    if (!useSkill(*this, kSupportUse, supportCool, &Profile::supportIvalue)) return;
    supportCool = true;
    SupportFire();
}

// ---- per-frame steps ----

void GameManager::shieldActivate() {
    cooldownStep(engine(), shieldCool, timeShield, maxShield, shieldCD, shieldBtn);
    if (!startShield) return;
    // As in cooldownStep, the test precedes the subtraction, so the closing steps below run one
    // call after the time is used up.
    if (endTimeShield > 0) {
        endTimeShield -= engine().time().deltaTime;
        setFill(IshieldCD, endTimeShield / kActiveSeconds);
        show(indiS, true);
        return;
    }
    // Reloaded for the next press, since btnShield sets only startShield; left at zero, the next
    // shield would end on its first step.
    endTimeShield = kActiveSeconds;
    startShield = false;
    Profile::shieldDamage = 0;
    for (auto* clone : shieldClone) show(clone, false);
    setFill(IshieldCD, 1);
    show(indiS, false);
}

void GameManager::gunActivate() {
    cooldownStep(engine(), gunsCool, timeGuns, maxGuns, gunsCD, gunsBtn);
    if (!startGun) return;
    if (endTimeGun > 0) {
        float dt = engine().time().deltaTime;
        endTimeGun -= dt;
        setFill(IgunCD, endTimeGun / kActiveSeconds);
        delayGun -= dt;
        show(effectShoot, true);
        show(indiG, true);
        // At most one shot a frame. GunFire sets the delay afresh instead of adding to it, so the
        // overshoot is lost: with 0.03 s frames the delay goes 0.07, 0.04, 0.01, -0.02, giving a
        // shot every 0.12 s.
        if (delayGun < 0) GunFire();
        return;
    }
    setFill(IgunCD, 1);
    startGun = false;
    show(effectShoot, false);
    endTimeGun = kActiveSeconds;
    show(indiG, false);
}

// Same two-part step as the shield: the cooldown first, whether or not a phase is on, then the
// phase with its effect, fill and indicator.
void GameManager::magnetActivate() {
    cooldownStep(engine(), magnetCool, timeMagnet, maxMagnet, magnetCD, magnetBtn);
    if (!startMagnet) return;
    if (endTimeMagnet > 0) {
        endTimeMagnet -= engine().time().deltaTime;
        setFill(ImagnetCD, endTimeMagnet / kActiveSeconds);
        show(effectMagnet, true);
        show(indiM, true);
        return;
    }
    show(effectMagnet, false);
    setFill(ImagnetCD, 1);
    startMagnet = false;
    endTimeMagnet = kActiveSeconds;
    show(indiM, false);
}

void GameManager::supportActivate() {
    cooldownStep(engine(), supportCool, timeSupport, maxSupport, supportCD, supportBtn);
}

// The shield count is that of the current level alone, and a level outside 1 to 10 counts as 0
// instead of reading past the array.
void GameManager::valueCheckSkill() {
    int k = Profile::shieldValue;
    int shields = (k >= 1 && k <= kShieldLevels) ? Profile::shieldIvalue[k - 1] : 0;
    if (valueSkillS) valueSkillS->text = std::to_string(shields);
    if (valueSkillM) valueSkillM->text = std::to_string(Profile::magnetIvalue);
    if (valueSkillG) valueSkillG->text = std::to_string(Profile::gunIvalue);
    if (valueSkillP) valueSkillP->text = std::to_string(Profile::supportIvalue);
    showStock(shieldBtn, shields);
    showStock(magnetBtn, Profile::magnetIvalue);
    showStock(gunsBtn, Profile::gunIvalue);
    showStock(supportBtn, Profile::supportIvalue);
}

// Changes colours only. Whether the button can be pressed belongs to cooldownStep and the
// tutorial, so an empty one may still take a press.
void GameManager::showStock(Button* button, int count) {
    if (!button) return;
    GameObject& o = button->gameObject();
    bool empty = count <= 0;
    auto tint = [empty](GameObject* part, Color stocked, Color none) {
        if (!part) return;
        if (auto* img = part->getComponent<Image>()) img->color = empty ? none : stocked;
    };
    tint(&o, kStocked, kEmptyButton);
    tint(o.find("Icon"), kStocked, kEmptyIcon);
    if (GameObject* pill = o.find("Count")) {
        // Only the alpha changes, so the pill and the texts directly under it keep their own
        // colours, unlike the button and icon, whose whole colour is replaced.
        if (auto* img = pill->getComponent<Image>()) img->color.a = empty ? kDimAlpha : 255;
        for (auto* child : pill->children())
            if (auto* text = child->getComponent<Text>()) text->color.a = empty ? kDimAlpha : 255;
    }
}

// ---- missiles ----

void GameManager::GunFire() {
    soundManager::cue(&soundManager::shootAudio);
    if (gun && !bullet.empty()) {
        auto shot = engine().instantiate(bullet, gun->position(), gun->rotation());
        // With a 0.5 s life and shots 0.1 s apart, about five gun missiles exist at once.
        if (shot) engine().destroy(*shot, kGunMissileLife);
    }
    // Outside the check above, so that without a gun or missile the sound still keeps the 0.1 s
    // rhythm instead of playing every frame.
    delayGun = kGunShotInterval;
}

void GameManager::SupportFire() {
    if (bulletSupport.empty()) return;
    // Uses the first six launch points at most. An empty one is skipped, not replaced: eight
    // points with the third unset give five missiles.
    for (int i = 0; i < kSupportMissiles && i < static_cast<int>(supportObj.size()); ++i) {
        GameObject* point = supportObj[i];
        if (!point) continue;
        auto missile = engine().instantiate(bulletSupport, point->position(), point->rotation());
        if (missile) engine().destroy(*missile, kSupportMissileLife);
    }
}

}  // namespace puka
