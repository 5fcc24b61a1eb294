// GameManager, run controller: scene opening, counters and clock, game over, pause, retry,
// the two ways home and the sound button.
#include "run/GameManager.h"

#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "run/GameManagerTables.h"
#include "run/RunServices.h"
#include "services/soundManager.h"
#include "world/coinMagnets.h"

namespace puka {

namespace {
constexpr float kLoadingOpenSeconds = 2.0f;   // s the loading panel covers the opening scene
constexpr float kLeaveLoaderSeconds = 2.0f;   // s after leaving until the spinner shows
constexpr float kLeaveSceneSeconds = 5.0f;    // s after leaving until "Menu" loads
constexpr int kTargetFrameRate = 60;          // frames per second
constexpr int kSkinCount = 10;
const char* const kMenuScene = "Menu";

void show(GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}
void setText(Text* t, const std::string& s) {
    if (t) t->text = s;
}
}  // namespace

bool& GameManager::startMagnet = coinMagnets::pulling;
int GameManager::getRewards = 0;
int GameManager::tutorialStep = 0;

PUKA_REGISTER(GameManager) {
    gamemanager::describeRunController(t);
    gamemanager::describeSkills(t);
    gamemanager::describeRewards(t);
    gamemanager::describeTutorial(t);
    t.staticField("startMagnet", &GameManager::startMagnet)
        .staticField("getRewards", &GameManager::getRewards)
        .staticField("tutorialStep", &GameManager::tutorialStep);
    t.resetsStatic(&GameManager::startMagnet, false)
        .resetsStatic(&GameManager::getRewards, 0)
        .resetsStatic(&GameManager::tutorialStep, 0);
}

void gamemanager::describeRunController(TypeBuilder<GameManager>& t) {
    t.field("panelStart", &GameManager::panelStart).field("panelPause", &GameManager::panelPause)
        .field("panelOver", &GameManager::panelOver).field("BGTimers", &GameManager::BGTimers)
        .field("indiS", &GameManager::indiS).field("indiG", &GameManager::indiG).field("indiM", &GameManager::indiM)
        .field("playerRB", &GameManager::playerRB).field("PnotEnergy", &GameManager::PnotEnergy)
        .field("audioBTN", &GameManager::audioBTN).field("audioSwitch", &GameManager::audioSwitch)
        .field("Tcoin", &GameManager::Tcoin).field("Theart", &GameManager::Theart)
        .field("Tdiamond", &GameManager::Tdiamond).field("Ttimer", &GameManager::Ttimer)
        .field("valueSkillS", &GameManager::valueSkillS).field("valueSkillM", &GameManager::valueSkillM)
        .field("valueSkillG", &GameManager::valueSkillG).field("valueSkillP", &GameManager::valueSkillP)
        .field("charPlayer", &GameManager::charPlayer).field("charSkin", &GameManager::charSkin)
        .field("EffectSkins", &GameManager::EffectSkins);
    t.field("startTime", &GameManager::startTime).field("yourScore", &GameManager::yourScore)
        .field("BestScore", &GameManager::BestScore).field("endGames", &GameManager::endGames);
    t.field("Ploading", &GameManager::Ploading).field("Ploader", &GameManager::Ploader)
        .field("Aloading", &GameManager::Aloading);
    t.method("startGame", &GameManager::startGame).method("pauseGame", &GameManager::pauseGame)
        .method("unPauseGame", &GameManager::unPauseGame).method("resumeGame", &GameManager::resumeGame)
        .method("retryGame", &GameManager::retryGame).method("backToHome", &GameManager::backToHome)
        .method("HomeOver", &GameManager::HomeOver).method("audioSettings", &GameManager::audioSettings)
        .method("PnotEnergyhide", &GameManager::PnotEnergyhide).method("PloadingHide", &GameManager::PloadingHide)
        .method("showPloader", &GameManager::showPloader).method("waitingPlay", &GameManager::waitingPlay);
}

// ---- lifecycle ----

void GameManager::awake() {
    show(Ploading, true);
    show(Ploader, false);
}

void GameManager::start() {
    soundManager::cue(&soundManager::AudioLoading);
    if (Aloading) Aloading->setBool("Opens", true);
    invoke("PloadingHide", kLoadingOpenSeconds);
    soundManager::cue(&soundManager::MusicGameplay);
    soundManager::cue(&soundManager::backSoundeffect);
    engine().time().targetFrameRate = kTargetFrameRate;
    // The scene opens with its clock running, whatever the last one left: its loading panel
    // hides on a delayed call.
    engine().time().timeScale = 1;
    lockCat(playerRB, true);
    resetSkillTimers();
    // A shield or magnet still acting when the last run was left must not carry over for free.
    Profile::shieldDamage = 0;
    startMagnet = false;
    applySkin();
    applyTutorialLayout();
}

void GameManager::update() {
    if (audioBTN && audioSwitch.size() >= 2) {
        soundManager* s = soundManager::_instance.get();
        bool muted = s && s->dataSound != 0;
        audioBTN->sprite = audioSwitch[muted ? 1 : 0];
    }
    refreshCounters();
    float elapsed = gameClock() - startTime;
    setText(Ttimer, clockText(elapsed));
    checkGameOver(elapsed);
    shieldActivate();
    gunActivate();
    magnetActivate();
    supportActivate();
    valueCheckSkill();
    if (Profile::TutorialActive == 0) tutorialMode();
    // A trip to the background mid-run comes back through a 3-2-1, never straight into an obstacle.
    engine().service<ResumeCountdown>().onResume = phase() == RunPhase::Running;
    keyControls();
}

void GameManager::keyControls() {
    const InputFrame& in = engine().input();
    if (in.pauseKey) keyPause();
    bool paused = engine().time().timeScale <= 0;
    bool opening = Ploading && Ploading->activeSelf();
    // The keyboard plays a run alone: Space or Enter on the start panel starts it, the keys of
    // slots 1 to 4 (assets/bindings.json: 1 to 4) are the skill buttons, Enter on the
    // tutorial's reward panel goes home like its button.
    if ((in.jumpKey || in.confirmKey) && phase() == RunPhase::Waiting && !paused && !opening && panelStart &&
        panelStart->activeInHierarchy())
        startGame();
    else if (in.confirmKey && PtutorReward && PtutorReward->activeInHierarchy() && !paused)
        HomeOver();
    Button* const skills[] = {shieldBtn, gunsBtn, magnetBtn, supportBtn};
    if (in.slotKey >= 1 && in.slotKey <= 4 && !paused) {
        Button* b = skills[in.slotKey - 1];
        if (b && b->interactable && b->gameObject().activeInHierarchy()) b->click();
    }
}

GameManager::RunPhase GameManager::phase() const {
    if (leaving_) return RunPhase::Leaving;
    // The tutorial's finish holds the cat for good: only its reward panel's home button goes on.
    if (endGames || (Profile::TutorialActive == 0 && tutorialStep == kFinishStep)) return RunPhase::Over;
    return started_ ? RunPhase::Running : RunPhase::Waiting;
}

void GameManager::keyPause() {
    // Esc (or a gamepad's start) toggles the pause panel like its buttons do. A run that is over
    // or being left is not paused: its clock must run on to the game-over reward or the next scene.
    RunPhase p = phase();
    if (p == RunPhase::Over || p == RunPhase::Leaving) return;
    if (panelPause && panelPause->activeSelf()) unPauseGame();
    else if (p == RunPhase::Running) pauseGame();
}

// ---- helpers ----

float GameManager::gameClock() const { return static_cast<float>(engine().time().time); }

void GameManager::lockCat(Rigidbody2D* body, bool locked) {
    if (!body) return;
    // Rotation stays frozen on release: the cat's body keeps it frozen from the scene so a
    // bump into a platform edge never tips the runner over.
    body->freezePositionX = locked;
    body->freezePositionY = locked;
    if (locked) body->freezeRotation = true;
}

std::string GameManager::clockText(float elapsed) {
    auto whole = static_cast<long long>(std::trunc(elapsed));
    long long hours = whole / 3600;
    long long minutes = (whole / 60) % 60;
    // Whole seconds, as a clock shows them: 59.6 s is still "59", never "60".
    long long secs = whole % 60;
    return std::to_string(hours) + " : " + std::to_string(minutes) + " : " + std::to_string(secs);
}

std::string GameManager::floatText(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return buf;
}

void GameManager::applySkin() {
    int k = Profile::skinValue;
    if (k < 0 || k >= kSkinCount) return;
    if (charPlayer && k < static_cast<int>(charSkin.size())) {
        charPlayer->sprite = charSkin[k];
        // The run cycle and the poses follow the skin's picture set: each frame of the scene's
        // cycle keeps its pose (NAME_run3) under the skin's name.
        const std::string& name = charSkin[k].name;
        const std::string suffix = "_run1";
        if (auto* anim = charPlayer->gameObject().getComponent<SpriteAnimation>();
            anim && name.size() > suffix.size() && name.ends_with(suffix)) {
            std::string base = name.substr(0, name.size() - suffix.size());
            for (Sprite& frame : anim->frames)
                if (auto cut = frame.name.rfind('_'); cut != std::string::npos) frame = Sprite{base + frame.name.substr(cut)};
        }
    }
    if (k < static_cast<int>(EffectSkins.size())) show(EffectSkins[k], true);
}

void GameManager::refreshCounters() {
    setText(Tcoin, std::to_string(Profile::coin));
    setText(Tdiamond, std::to_string(Profile::diamond));
    setText(Theart, std::to_string(Profile::heart));
}

void GameManager::checkGameOver(float elapsed) {
    if (Profile::heart > 0 || endGames) return;
    lockCat(playerRB, true);
    show(panelOver, true);
    if (elapsed > Profile::times) {
        show(newBest, true);
        put(engine().prefs(), Profile::times, elapsed);
        setText(yourScore, floatText(Profile::times));
        setText(BestScore, floatText(Profile::times));
        rewardEnd();
        run::reportBestTime(Profile::times);
    } else {
        setText(yourScore, floatText(elapsed));
        setText(BestScore, floatText(Profile::times));
        ranBasic();
    }
    soundManager::cue(&soundManager::gameoverAudio);
    endGames = true;
}

// ---- operations ----

void GameManager::startGame() {
    soundManager::cue(&soundManager::btnClick);
    show(BGTimers, false);
    lockCat(playerRB, false);
    startTime = gameClock();
    show(panelStart, false);
    started_ = true;
}

void GameManager::pauseGame() {
    // A second tap in the frame of a retry or a way home would pause the clock the next scene
    // opens with, behind its loading panel.
    if (leaving_) return;
    soundManager::cue(&soundManager::btnClick);
    engine().time().timeScale = 0;
    show(panelPause, true);
}

void GameManager::unPauseGame() {
    soundManager::cue(&soundManager::btnClick);
    engine().time().timeScale = 1;
    show(panelPause, false);
    // The same 3-2-1 as a return from the background: the player's hands need a moment.
    if (phase() == RunPhase::Running) engine().service<ResumeCountdown>().start();
}

void GameManager::resumeGame() { unPauseGame(); }

void GameManager::retryGame() {
    if (leaving_) return;  // one way out per scene: a doubled tap must not take a second energy
    soundManager::cue(&soundManager::btnClick);
    // Without hearts the new run would end on its first frame with the whole application
    // time as its score, so a retry needs a heart as well as the energy.
    if (Profile::energy <= 0 || Profile::heart < 1) {
        show(PnotEnergy, true);
        engine().log().info("not enough energy");
        return;
    }
    engine().time().timeScale = 1;
    spend(engine().prefs(), Profile::energy, 1);
    lockCat(playerRB, false);
    leaving_ = true;
    show(panelPause, false);
    engine().loadScene(engine().sceneName());
}

void GameManager::backToHome() {
    if (leaving_) return;
    soundManager::cue(&soundManager::btnClick);
    soundManager::cue(&soundManager::backSoundeffectStop);
    Profile::cekrate = true;
    engine().time().timeScale = 1;
    lockCat(playerRB, true);
    show(panelPause, false);
    leaveForMenu();
    soundManager::cue(&soundManager::AudioLoading);
}

void GameManager::HomeOver() {
    if (leaving_) return;
    soundManager::cue(&soundManager::btnClick);
    soundManager::cue(&soundManager::backSoundeffectStop);
    if (tutorialStep == 6) {
        tutorialStep = 0;
        waitingRewardTutor();
        put(engine().prefs(), Profile::TutorialActive, 1);
    }
    Profile::cekrate = true;
    lockCat(playerRB, true);
    soundManager::cue(&soundManager::AudioLoading);
    leaveForMenu();
}

void GameManager::leaveForMenu() {
    leaving_ = true;
    // A paused clock would hold the scene change for ever behind the loading panel.
    engine().time().timeScale = 1;
    show(panelPause, false);
    show(Ploading, true);
    if (Aloading) Aloading->setBool("Closes", true);
    invoke("waitingPlay", kLeaveSceneSeconds);
    invoke("showPloader", kLeaveLoaderSeconds);
}

void GameManager::audioSettings() {
    if (soundManager* s = soundManager::_instance.get()) s->toggleMute();
}

void GameManager::PnotEnergyhide() {
    soundManager::cue(&soundManager::btnClick);
    show(PnotEnergy, false);
}

void GameManager::PloadingHide() {
    show(Ploading, false);
    if (Aloading) Aloading->setBool("Opens", false);
}

void GameManager::showPloader() { show(Ploader, true); }

void GameManager::waitingPlay() { engine().loadScene(kMenuScene); }

}  // namespace puka
