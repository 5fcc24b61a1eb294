#include "app/Autoplay.h"

#include "engine/Query.h"
#include "engine/UI.h"

namespace puka {

namespace {
constexpr float kLookAhead = 2.2f;   // world units in front of the cat where an obstacle triggers a jump
constexpr float kLookBehind = 0.6f;
constexpr long kSkillEvery = 240;    // frames between skill uses (4 s)
constexpr long kObstacleRescan = 30;  // frames at most between two gatherings of the obstacles
const char* const kSkills[] = {"btnShield", "btnGuns", "btnMagnet", "btnSupport"};
const char* const kLessons[] = {"Jump", "btnShield", "btnGuns", "btnSupport", "btnMagnet"};
// Buttons the pilot presses whenever they are reachable, in order of preference.
const char* const kFlow[] = {"privacyYes", "startGame", "claimReward", "HomeOver", "rateMaybe", "PnotEnergyhide",
                             "PnotEnergyHide", "playEndless"};
// Buttons wired in code rather than by an operation (the reward panels that pop up on the menu).
const char* const kFlowFields[] = {"DailyRewardsInterface.buttonClaim", "DailyRewardsInterface.buttonCloseReward",
                                   "DailyRewardsInterface.buttonClose", "TimedRewardsInterface.buttonCloseAvailable",
                                   "TimedRewardsInterface.buttonCloseReward"};
const std::string kObstacleTag = "Obs";  // a string, so a tag of another length fails at its size
}  // namespace

const std::vector<Button*>& Autoplay::buttons(Engine& e) {
    // One scan of the scene per frame, however many buttons the pilot looks for in it: a scan
    // per button sought (a dynamic_cast of every component each) was a third of a run frame.
    if (buttonsFrame_ != frame_) {
        buttons_ = e.findObjectsOfType<Button>();
        buttonsFrame_ = frame_;
    }
    return buttons_;
}

bool Autoplay::tryPress(Engine& e, const char* op, int arg) {
    const int* wanted = arg < 0 ? nullptr : &arg;
    const std::string method = op;
    for (Button* b : buttons(e))
        if (b->runs(method, wanted) && isReachable(e, *b)) {
            e.tap(b->gameObject().getComponent<RectTransform>()->screenRect().center());
            // The tap may have opened or closed panels: the next search looks again.
            buttonsFrame_ = -1;
            return true;
        }
    return false;
}

bool Autoplay::tryTap(Engine& e, const char* field) {
    auto v = queryField(e, field);
    GameObject* o = v ? objectOf(*v) : nullptr;
    Button* b = o ? o->getComponent<Button>() : nullptr;
    if (!b || !isReachable(e, *b)) return false;
    e.tap(b->gameObject().getComponent<RectTransform>()->screenRect().center());
    return true;
}

bool Autoplay::obstacleAhead(Engine& e, GameObject& cat) {
    // The obstacles are gathered again whenever objects come or go (and at least twice a
    // second): a scan of every component every frame was most of what the pilot cost.
    if (frame_ - obstaclesFrame_ >= kObstacleRescan || e.liveObjectCount() != obstaclesCount_) {
        obstacles_.clear();
        for (Component* comp : e.components()) {
            GameObject& o = comp->gameObject();
            // The tag first: a dynamic_cast of every component was most of a headless frame.
            if (o.tag != kObstacleTag || o.destroyed()) continue;
            if (auto* collider = dynamic_cast<Collider2D*>(comp)) obstacles_.emplace_back(collider);
        }
        obstaclesFrame_ = frame_;
        obstaclesCount_ = e.liveObjectCount();
    }
    Vec3 c = cat.position();
    for (const auto& weak : obstacles_) {
        Collider2D* collider = weak.get();
        if (!collider) continue;
        GameObject& o = collider->gameObject();
        if (o.destroyed() || !o.activeInHierarchy()) continue;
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
    GameObject* cat = e.findWithTagThisFrame("Player");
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
