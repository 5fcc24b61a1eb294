// GameManager, tutorial run: the layout switch at scene start, the prompt of each step, the
// reward panel at the finish and the tutorial reward granted on the way home.
#include "engine/Engine.h"
#include "profile/Balance.h"
#include "profile/Profile.h"
#include "run/GameManager.h"
#include "run/GameManagerTables.h"
#include "services/soundManager.h"

namespace puka {

namespace {
constexpr float kRewardPanelSeconds = 2.0f;  // s from the finish to the reward panel
constexpr int kRewardCoins = 10, kRewardDiamonds = 5, kRewardEnergy = 2, kRewardHearts = 2;

void show(GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}
GameObject* at(const std::vector<GameObject*>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
}
}  // namespace

void gamemanager::describeTutorial(TypeBuilder<GameManager>& t) {
    t.field("TutorialAct", &GameManager::TutorialAct).field("OriginalEnvi", &GameManager::OriginalEnvi)
        .field("TutorialCanva", &GameManager::TutorialCanva).field("PtutorReward", &GameManager::PtutorReward)
        .field("pauseBtnTutor", &GameManager::pauseBtnTutor).field("StepTutor", &GameManager::StepTutor)
        .field("allSteps", &GameManager::allSteps);
    t.method("tutorialMode", &GameManager::tutorialMode)
        .method("waitingCompleteTutor", &GameManager::waitingCompleteTutor)
        .method("waitingRewardTutor", &GameManager::waitingRewardTutor);
}

void GameManager::applyTutorialLayout() {
    bool tutorial = Profile::TutorialActive == 0;
    show(TutorialAct, tutorial);
    show(OriginalEnvi, !tutorial);
    show(TutorialCanva, tutorial);
    show(pauseBtnTutor, !tutorial);
}

void GameManager::tutorialMode() {
    int step = tutorialStep;
    if (step < 1 || step > kFinishStep) return;
    // Only the current step's prompt: one left from an earlier scene (a run ended at step 3 and
    // started again) must not stay up beside the lesson now taught. The reward, once up, takes
    // the finish banner's place.
    bool rewardUp = PtutorReward && PtutorReward->activeSelf();
    for (int k = 0; k < static_cast<int>(StepTutor.size()); ++k) show(StepTutor[k], k == step - 1 && !rewardUp);
    show(at(allSteps, step - 1), false);
    offerLessonButton();
    if (step != kFinishStep) return;
    lockCat(playerRB, true);
    // One pending call does what a call scheduled in every frame would do, without piling up.
    if (!completeTutorScheduled_) {
        completeTutorScheduled_ = true;
        invoke("waitingCompleteTutor", kRewardPanelSeconds);
    }
}

void GameManager::lessonControl(int step) {
    if (tutorialStep != step || phase() != RunPhase::Running) return;
    lockCat(playerRB, false);
}

void GameManager::offerLessonButton() {
    // A skill cooling down when its lesson comes keeps its button pressable while the cat waits
    // there: the press lets the cat go on, and the skill itself acts only once it is ready.
    Button* lesson = tutorialStep == 2   ? shieldBtn
                     : tutorialStep == 3 ? gunsBtn
                     : tutorialStep == 4 ? supportBtn
                     : tutorialStep == 5 ? magnetBtn
                                         : nullptr;
    if (lesson && playerRB && playerRB->freezePositionX && phase() == RunPhase::Running) lesson->interactable = true;
}

void GameManager::waitingCompleteTutor() {
    // The reward takes the finish banner's place: a banner peeking out from behind it looked
    // like one panel drawn over another.
    show(at(StepTutor, kFinishStep - 1), false);
    show(at(StepTutor, 4), false);
    show(PtutorReward, true);
}

void GameManager::waitingRewardTutor() {
    soundManager::cue(&soundManager::rewardPopAudio);
    auto& prefs = engine().prefs();
    gain(prefs, Profile::coin, kRewardCoins);
    gain(prefs, Profile::diamond, kRewardDiamonds);
    gain(prefs, Profile::energy, kRewardEnergy);
    gain(prefs, Profile::heart, kRewardHearts);
}

}  // namespace puka
