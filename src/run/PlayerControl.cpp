// PlayerControl: running, jumping, landing and the cat's trigger table.
#include "run/PlayerControl.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Sprites.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "run/GameManager.h"
#include "run/HitFeedback.h"
#include "services/soundManager.h"

namespace puka {

namespace {
constexpr float kLandSeconds = 0.1f;  // s of game time the landing pose shows
}  // namespace

PUKA_REGISTER(PlayerControl) {
    t.field("jumpspeed", &PlayerControl::jumpspeed).field("isGrounded", &PlayerControl::isGrounded)
        .field("rb", &PlayerControl::rb).field("cepat", &PlayerControl::cepat)
        .field("coinCollect", &PlayerControl::coinCollect).field("diamondCollect", &PlayerControl::diamondCollect);
    t.method("Jump", &PlayerControl::Jump);
}

void PlayerControl::start() {
    rb = gameObject().getComponent<Rigidbody2D>();
    isGrounded = false;
}

namespace {
// Past this far from the origin the world is moved back by a whole number of these. A power of
// two: a 32-bit position moved back by a multiple of it is exact, so the shift changes no
// distance between things; and it happens at the same moment of a run whatever the mode
// (window, headless, script), so runs stay deterministic.
constexpr float kOriginShift = 1024.0f;
}  // namespace

void PlayerControl::update() {
    // Otherwise, after hours of running, the cat's position steps would grow coarser than a pixel.
    if (float x = gameObject().position().x; x > kOriginShift)
        engine().service<WorldShift>().by({-std::floor(x / kOriginShift) * kOriginShift, 0});
    if (rb) rb->setVelocity({static_cast<float>(cepat), rb->velocity().y});
    // A paused game takes no jump: the key would otherwise queue one for the moment it resumes.
    // Space is the jump request itself, grounded or not, so it also ends the jump lesson of a cat
    // held in mid-air; Jump decides whether a jump follows.
    if (engine().input().jumpKey && engine().time().timeScale > 0) Jump();
    showPose();
}

void PlayerControl::showPose() {
    auto* sprite = gameObject().getComponent<SpriteRenderer>();
    auto* anim = gameObject().getComponent<SpriteAnimation>();
    if (!sprite || !anim || anim->frames.empty()) return;
    // The skin's other poses are named after its first run frame: NAME_run1 -> NAME_jump, NAME_land.
    const std::string& run = anim->frames.front().name;
    const std::string suffix = "_run1";
    if (!run.ends_with(suffix)) return;
    const std::string base = run.substr(0, run.size() - suffix.size());
    if (!isGrounded) {
        anim->playing = false;
        landLeft_ = kLandSeconds;
        sprite->sprite = Sprite{base + "_jump"};
    } else if (!anim->playing && landLeft_ > 0) {
        // A moment crouched on landing before the run cycle picks up again.
        sprite->sprite = Sprite{base + "_land"};
        landLeft_ -= engine().time().deltaTime;
    } else if (!anim->playing) {
        anim->playing = true;
        sprite->sprite = anim->frames.front();
    }
}

void PlayerControl::Jump() {
    if (GameManager::tutorialStep == 1)
        if (auto* run = engine().findObjectOfType<GameManager>()) run->lessonControl(1);
    // A held body cannot leave the ground: the request must not spend the cat's landing.
    bool held = rb && rb->freezePositionY;
    if (!isGrounded || held) return;
    placeSound(gameObject());
    soundManager::cue(&soundManager::jumpAudio);
    if (rb) rb->setVelocity({rb->velocity().x, jumpspeed});
    isGrounded = false;
}

void PlayerControl::onCollisionEnter(Collision2D& collision) {
    if (collision.gameObject && collision.gameObject->tag == "Ground") isGrounded = true;
}

std::function<void()> PlayerControl::pickupAction(Engine& engine, bool diamond) {
    Engine* e = &engine;
    // Stored on arrival: a pickup must not depend on a later claim to survive the menu's reload.
    if (diamond) return [e] { gain(e->prefs(), Profile::diamond, 1); };
    return [e] { gain(e->prefs(), Profile::coin, 1); };
}

void PlayerControl::placeSound(const GameObject& at) {
    // Where on the screen it happens is where it is heard: the lane runs left to right.
    const Camera* camera = engine().mainCamera();
    if (!camera) return;
    soundManager::placeInLane(camera->worldToScreen(at.position()).x / kScreenWidth);
}

void PlayerControl::collect(GameObject& pickup, bool diamond) {
    placeSound(pickup);
    soundManager::cue(diamond ? &soundManager::diamondCollects : &soundManager::coinsCollects);
    auto action = pickupAction(engine(), diamond);
    CounterFlyIn* flyIn = diamond ? static_cast<CounterFlyIn*>(diamondCollect) : coinCollect;
    if (flyIn) flyIn->StartCoinMove(pickup.position(), action);
    else action();
    engine().destroy(&pickup);
    engine().log().info(diamond ? "diamonds" : "coins");
}

void PlayerControl::hitObstacle(Collider2D& obstacle) {
    if (Profile::shieldDamage == 0) {
        placeSound(obstacle.gameObject());
        soundManager::cue(&soundManager::noEffectSound);
        spend(engine().prefs(), Profile::heart, 1);
        obstacle.enabled = false;  // one obstacle costs one heart at most
        if (auto* feedback = gameObject().getComponent<HitFeedback>()) feedback->hit();
        engine().log().info("obstacle");
    } else if (Profile::shieldDamage == 1) {
        engine().log().info("shieldActivate");
    }
}

void PlayerControl::tutorialMarker(const std::string& name) {
    struct Marker {
        const char* name;
        int step;
        const char* line;
    };
    static constexpr Marker kMarkers[] = {
        {"Jump", 1, "Jump"},           {"ShieldTutor", 2, "Shield Tutor"}, {"GunTutor", 3, "Gun Tutor"},
        {"SupTutor", 4, "Sup Tutor"},  {"MagnetTutor", 5, "Magnet Tutor"},
    };
    if (name == "Finish") {
        GameManager::tutorialStep = 6;
        soundManager::cue(&soundManager::gameoverAudio);
        engine().log().info("Tutorial Complete");
        return;
    }
    for (const Marker& m : kMarkers) {
        if (name != m.name) continue;
        GameManager::tutorialStep = m.step;
        GameManager::lockCat(rb, true);
        engine().log().info(m.line);
    }
}

void PlayerControl::onTriggerEnter(Collider2D& other) {
    GameObject& o = other.gameObject();
    if (o.tag == "Coins") collect(o, false);
    if (o.tag == "Diamonds") collect(o, true);
    if (o.tag == "Obs") hitObstacle(other);
    tutorialMarker(o.name);
}

}  // namespace puka
