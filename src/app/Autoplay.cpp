#include "app/Autoplay.h"

#include "engine/Query.h"
#include "engine/UI.h"

namespace puka {

namespace {
constexpr float kLookAhead = 2.2f;   // world units in front of the cat where an obstacle triggers a jump
constexpr float kLookBehind = 0.6f;
constexpr long kSkillEvery = 240;    // frames between skill uses (4 s)
const char* const kSkills[] = {"btnShield", "btnGuns", "btnMagnet", "btnSupport"};
const char* const kLessons[] = {"Jump", "btnShield", "btnGuns", "btnSupport", "btnMagnet"};
// Buttons the pilot presses whenever they are reachable, in order of preference.
const char* const kFlow[] = {"privacyYes", "startGame", "claimReward", "HomeOver", "rateMaybe", "PnotEnergyhide",
                             "PnotEnergyHide", "playEndless"};
// Buttons wired in code rather than by an operation (the reward panels that pop up on the menu).
const char* const kFlowFields[] = {"DailyRewardsInterface.buttonClaim", "DailyRewardsInterface.buttonCloseReward",
                                   "DailyRewardsInterface.buttonClose", "TimedRewardsInterface.buttonCloseAvailable",
                                   "TimedRewardsInterface.buttonCloseReward"};
}  // namespace

bool Autoplay::tryPress(Engine& e, const char* op, int arg) {
    Button* b = reachableButton(e, op, arg < 0 ? nullptr : &arg);
    if (!b) return false;
    e.tap(b->gameObject().getComponent<RectTransform>()->screenRect().center());
    return true;
}

bool Autoplay::tryTap(Engine& e, const char* field) {
    auto v = queryField(e, field);
    GameObject* o = v ? objectOf(*v) : nullptr;
    Button* b = o ? o->getComponent<Button>() : nullptr;
    if (!b || !isReachable(e, *b)) return false;
    e.tap(b->gameObject().getComponent<RectTransform>()->screenRect().center());
    return true;
}

bool Autoplay::obstacleAhead(Engine& e, GameObject& cat) const {
    Vec3 c = cat.position();
    // The tag first: a dynamic_cast of every component each frame was most of a headless frame.
    for (Component* comp : e.components()) {
        GameObject& o = comp->gameObject();
        if (o.tag != "Obs" || o.destroyed() || !o.activeInHierarchy() || !dynamic_cast<Collider2D*>(comp)) continue;
        Vec3 p = o.position();
        float dx = p.x - c.x;
        if (dx > -kLookBehind && dx < kLookAhead && p.y < c.y + 2.0f) return true;
    }
    return false;
}

InputFrame Autoplay::decide(Engine& e) {
    InputFrame in;
    ++frame_;
    if (frame_ % 20 != 0) {
        // Menus and panels: one press every third of a second, like an impatient player.
    } else {
        // Topped up between runs only: a run is played out as it falls, so a recording of it
        // holds everything that changed it.
        if (endless_ && e.sceneName() != "Gameplay") {
            auto heart = queryStatic("MenuController.heart");
            if (heart && std::get_if<int>(&*heart) && std::get<int>(*heart) < 1) (void)setStatic("MenuController.heart", "5");
            auto energy = queryStatic("MenuController.energy");
            if (energy && std::get_if<int>(&*energy) && std::get<int>(*energy) < 1) (void)setStatic("MenuController.energy", "5");
        }
        bool pressed = false;
        for (const char* op : kFlow)
            if ((pressed = tryPress(e, op))) break;
        for (const char* field : kFlowFields)
            if (!pressed && (pressed = tryTap(e, field))) break;
    }
    GameObject* cat = e.findWithTag("Player");
    bool ahead = cat && obstacleAhead(e, *cat);
    if (ahead && !obstacleSeen_) missing_ = missChance_ > 0 && misses_.value() < missChance_;
    obstacleSeen_ = ahead;
    if (ahead && !missing_) in.jumpKey = true;
    // A tutorial lesson holds the cat until its control is used: use whichever one is offered.
    auto* body = cat ? cat->getComponent<Rigidbody2D>() : nullptr;
    if (body && body->freezePositionX && frame_ % 20 == 10)
        for (const char* op : kLessons)
            if (tryPress(e, op)) break;
    // Skills are tried at the pace of the menu presses: each try scans every button.
    if (cat && frame_ - lastSkill_ > kSkillEvery && frame_ % 20 == 5) {
        if (tryPress(e, kSkills[nextSkill_ % 4])) lastSkill_ = frame_;
        ++nextSkill_;
    }
    return in;
}

}  // namespace puka
