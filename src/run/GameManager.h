// GameManager: the run controller of the "Gameplay" scene. It opens the scene behind the
// loading panel, keeps the cat locked until the start button, runs the clock, the counters,
// the game over, pause, retry and the ways home; the same class carries the four skills
// (GameManagerSkills.cpp), the end-of-run rewards (GameManagerRewards.cpp) and the tutorial
// run (GameManagerTutorial.cpp).
#pragma once
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Physics.h"
#include "engine/Sprites.h"
#include "engine/UI.h"

namespace puka {

class GameManager final : public Behaviour {
public:
    // ---- statics: they keep their values across scene loads ----
    static bool& startMagnet;  // the magnet acts: the pickups' own flag (coinMagnets::pulling)
    static int getRewards;    // code of the reward last drawn, 1..9 (0: none yet)
    static int tutorialStep;  // tutorial step reached, 0..6
    static constexpr int kFinishStep = 6;  // the tutorial step of the finish

    // ---- PANEL ----
    GameObject* panelStart = nullptr;
    GameObject* panelPause = nullptr;
    GameObject* panelOver = nullptr;
    GameObject* BGTimers = nullptr;
    GameObject* indiS = nullptr;
    GameObject* indiG = nullptr;
    GameObject* indiM = nullptr;
    Rigidbody2D* playerRB = nullptr;
    GameObject* PnotEnergy = nullptr;
    Image* audioBTN = nullptr;
    std::vector<Sprite> audioSwitch;  // 0: sound on, 1: muted

    // ---- TEXT ----
    Text* Tcoin = nullptr;
    Text* Theart = nullptr;
    Text* Tdiamond = nullptr;
    Text* Ttimer = nullptr;
    Text* valueSkillS = nullptr;
    Text* valueSkillM = nullptr;
    Text* valueSkillG = nullptr;
    Text* valueSkillP = nullptr;

    // ---- SKIN ----
    SpriteRenderer* charPlayer = nullptr;
    std::vector<Sprite> charSkin;
    std::vector<GameObject*> EffectSkins;

    // ---- SHIELD ----
    Image* shieldCD = nullptr;
    Button* shieldBtn = nullptr;
    bool shieldCool = false;
    float timeShield = 0;   // s of cooldown left
    float maxShield = 30;   // s; each use sets the equipped level's length
    std::vector<GameObject*> shieldClone;
    bool startShield = false;
    float endTimeShield = 10;  // s of the active phase left
    Image* IshieldCD = nullptr;

    // ---- GUNS ----
    Image* gunsCD = nullptr;
    Button* gunsBtn = nullptr;
    bool gunsCool = false;
    float timeGuns = 0;
    float maxGuns = 30;
    bool startGun = false;
    float endTimeGun = 10;
    GameObject* gun = nullptr;  // muzzle
    TemplateRef bullet;
    float delayGun = 0.1f;  // s to the next shot
    Image* IgunCD = nullptr;
    GameObject* effectShoot = nullptr;

    // ---- MAGNET ----
    Image* magnetCD = nullptr;
    Button* magnetBtn = nullptr;
    bool magnetCool = false;
    float timeMagnet = 0;
    float maxMagnet = 30;
    float endTimeMagnet = 10;
    Image* ImagnetCD = nullptr;
    GameObject* effectMagnet = nullptr;

    // ---- SUPPORT ----
    Image* supportCD = nullptr;
    Button* supportBtn = nullptr;
    bool supportCool = false;
    float timeSupport = 0;
    float maxSupport = 30;
    std::vector<GameObject*> supportObj;  // six launch points
    TemplateRef bulletSupport;

    // ---- GAME OVER ----
    float startTime = 0;  // game clock at the start button, s
    std::vector<GameObject*> rewardItems;  // 18 display elements
    float rewardChance1 = 0, rewardChance2 = 0, rewardChance3 = 0, rewardChance4 = 0, rewardChance5 = 0,
          rewardChance6 = 0;
    Text* yourScore = nullptr;
    Text* BestScore = nullptr;
    GameObject* btnClaimed = nullptr;
    GameObject* btnHome = nullptr;
    GameObject* newBest = nullptr;  // the game-over panel's celebration of a new best time
    bool endGames = false;

    // ---- TUTORIAL ----
    GameObject* TutorialAct = nullptr;
    GameObject* OriginalEnvi = nullptr;
    GameObject* TutorialCanva = nullptr;
    GameObject* PtutorReward = nullptr;
    GameObject* pauseBtnTutor = nullptr;
    std::vector<GameObject*> StepTutor;  // prompt of step k at k-1
    std::vector<GameObject*> allSteps;

    // ---- LOADING ----
    GameObject* Ploading = nullptr;
    GameObject* Ploader = nullptr;
    Animator* Aloading = nullptr;

    // ---- lifecycle ----
    void awake() override;
    void start() override;
    void update() override;

    // ---- run controller ----
    /// Where the run stands. Esc, the pause, the resume countdown and the lesson controls all
    /// ask this one rule, so none of them acts on a run that has not started, is over or is
    /// being left.
    enum class RunPhase { Waiting, Running, Over, Leaving };
    [[nodiscard]] RunPhase phase() const;
    /// The control taught at tutorial step `step` was used (the jump request at step 1, a skill
    /// button at steps 2 to 5): a cat held at that lesson goes on, in a run under way only.
    void lessonControl(int step);
    /// Whether a skill may act now; `lesson` is the tutorial step that teaches it.
    [[nodiscard]] bool skillUsable(int lesson) const;

    void startGame();
    /// The keyboard's pause key: pauses a running run, or resumes a paused one.
    void keyPause();
    /// The keys of a run: Esc, Space or Enter at the start, 1 to 4 for the skills, Enter home
    /// from the tutorial's reward panel.
    void keyControls();
    void pauseGame();
    void unPauseGame();
    void resumeGame();
    void retryGame();
    void backToHome();
    void HomeOver();
    void audioSettings();
    void PnotEnergyhide();
    void PloadingHide();
    void showPloader();
    void waitingPlay();

    // ---- skills ----
    void btnShield();
    void btnGuns();
    void btnMagnet();
    void btnSupport();
    void shieldActivate();
    void gunActivate();
    void magnetActivate();
    void supportActivate();
    void valueCheckSkill();
    void GunFire();
    void SupportFire();

    // ---- end-of-run rewards ----
    void rewardEnd();
    void ranBasic();
    void gachaReward1();
    void gachaReward2();
    void gachaReward3();
    void gachaReward4();
    void gachaReward5();
    void gachaReward6();
    void rewardBasic1();
    void rewardBasic2();
    void rewardBasic3();
    void claimReward();
    void claimRewardX2();
    void rewardWait();

    // ---- tutorial ----
    void tutorialMode();
    void waitingCompleteTutor();
    void waitingRewardTutor();

    /// Freezes every motion of the cat's body, or removes the run's freezes again.
    static void lockCat(Rigidbody2D* body, bool locked);
    /// Clock text: hours, minutes and rounded seconds joined by " : " ("1 : 2 : 5" for 3725.4 s).
    [[nodiscard]] static std::string clockText(float elapsed);
    /// The default decimal form of a 32-bit float (up to seven significant digits).
    [[nodiscard]] static std::string floatText(float value);

private:
    void applySkin();
    void applyTutorialLayout();
    void resetSkillTimers();
    void refreshCounters();
    void checkGameOver(float elapsed);
    void leaveForMenu();
    void offerLessonButton();
    void showReward(int code);
    void showAmounts(int code, bool doubled);
    /// A skill button with no item left looks empty (greyed, its count dimmed); it stays
    /// usable, so a lesson's press still reaches it.
    static void showStock(Button* button, int count);
    void grantReward(int code, bool doubled);
    [[nodiscard]] float gameClock() const;

    bool rewardShown_ = false;    // this game over's reward is on the panel
    bool rewardGranted_ = false;  // this game over's reward was claimed (plain or doubled)
    bool completeTutorScheduled_ = false;
    bool started_ = false;  // the start button was pressed in this scene
    bool leaving_ = false;  // a retry or a way home is under way: the scene is about to go
};

}  // namespace puka
