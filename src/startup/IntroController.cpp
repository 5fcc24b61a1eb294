/*
 * Runs the first screen from the splash to the loading of the menu. The stored consent answer is
 * the shared state: the privacy buttons write it to the preferences, and update reads it back to
 * show or hide the panel. Starting the game sets loading_ and hands over to a routine that drives
 * the progress display, while declining and exiting both end in quit. Scene pointers may be null,
 * so they are tested before use.
 */
#include "startup/IntroController.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "profile/Profile.h"
#include "services/notifController.h"
#include "services/soundManager.h"

namespace puka {

namespace {
const char* const kMenuScene = "Menu";
}  // namespace

PUKA_REGISTER(IntroController) {
    t.field("loadingPanel", &IntroController::loadingPanel).field("allButtons", &IntroController::allButtons)
        .field("ButtonStart", &IntroController::ButtonStart).field("PanelExit", &IntroController::PanelExit)
        .field("PanelPrivacy", &IntroController::PanelPrivacy).field("_progressBar", &IntroController::_progressBar)
        .field("_txtProgress", &IntroController::_txtProgress).field("splash", &IntroController::splash)
        .field("dataPrivacy", &IntroController::dataPrivacy);
    t.method("startGame", &IntroController::startGame).method("privacyPolicy", &IntroController::privacyPolicy)
        .method("privacyYes", &IntroController::privacyYes).method("privacyNo", &IntroController::privacyNo)
        .method("PexitShow", &IntroController::PexitShow).method("PexitHide", &IntroController::PexitHide)
        .method("exitGame", &IntroController::exitGame).method("splashHides", &IntroController::splashHides);
}

void IntroController::start() {
    if (splash) splash->setActive(true);
    // The string has to match the name splashHides is registered under above; renaming one without
    // the other would leave the splash up.
    invoke("splashHides", kSplashSeconds);
    engine().time().targetFrameRate = kFrameRate;
    soundManager::cue(&soundManager::MusicIntro);
}

void IntroController::update() {
    // The preferences are the source and dataPrivacy a copy refreshed each frame, so a value set
    // in the scene is overwritten here. A missing key reads as 0 and shows the panel.
    dataPrivacy = engine().prefs().getInt(keys::kPrivacy, 0);
    if (PanelPrivacy) PanelPrivacy->setActive(dataPrivacy == 0);
}

void IntroController::startGame() {
    // A second press while the menu loads would restart the load and schedule another reminder.
    if (loading_) return;
    loading_ = true;
    // The reminder is optional: with no live notifController the menu still loads.
    if (notifController* n = notifController::_instance.get()) n->PukaNotifEveryDay();
    soundManager::cue(&soundManager::btnClick);
    startRoutine(LoadSceneAsync());
    if (loadingPanel) loadingPanel->setActive(true);
    if (allButtons) allButtons->setActive(false);
    if (ButtonStart) ButtonStart->setActive(false);
}

void IntroController::privacyPolicy() {
    soundManager::cue(&soundManager::btnClick);
    std::string url = engine().settings().getString("privacyPolicyUrl");
    if (!engine().service<Shell>().openUrl(url)) engine().log().error("privacy policy address \"" + url + "\" cannot be opened");
}

void IntroController::privacyYes() {
    soundManager::cue(&soundManager::btnClick);
    // The panel is left alone here; the next update reads the stored 1 and hides it.
    dataPrivacy = 1;
    engine().prefs().setInt(keys::kPrivacy, dataPrivacy);
}

void IntroController::privacyNo() {
    soundManager::cue(&soundManager::btnClick);
    // Storing 0 replaces an earlier yes, so the panel shows again at the next launch.
    dataPrivacy = 0;
    engine().prefs().setInt(keys::kPrivacy, dataPrivacy);
    quit();
}

void IntroController::PexitShow() {
    soundManager::cue(&soundManager::btnClick);
    if (PanelExit) PanelExit->setActive(true);
}

void IntroController::PexitHide() {
    soundManager::cue(&soundManager::btnClick);
    if (PanelExit) PanelExit->setActive(false);
}

void IntroController::exitGame() {
    soundManager::cue(&soundManager::btnClick);
    quit();
}

void IntroController::splashHides() {
    if (splash) splash->setActive(false);
}

void IntroController::quit() {
    // The consent answer must reach the disk before the process ends.
    (void)engine().prefs().save();
    engine().service<Shell>().quit();
    engine().requestQuit();
}

// A report of 0.45 gives 0.5; 0.95 gives about 1.06, which the clamp cuts to 1 so the bar cannot
// overfill.
float IntroController::shownProgress(float reported) { return std::clamp(reported / kLoadedProgress, 0.0f, 1.0f); }

// Rounds to the nearest percent instead of cutting off: a report of 0.6 is shown as 0.667, so the
// text reads 67%.
std::string IntroController::progressText(float reported) {
    return std::to_string(std::lround(shownProgress(reported) * 100.0f)) + "%";
}

Routine IntroController::LoadSceneAsync() {
    AsyncSceneLoad& load = engine().loadSceneAsync(kMenuScene);
    while (!load.isDone) {
        float reported = load.progress();
        if (_txtProgress) _txtProgress->text = progressText(reported);
        if (_progressBar) _progressBar->fillAmount = shownProgress(reported);
        // Gives the frame back between two readings; without it the loop would hold the thread and
        // the bar could not redraw.
        co_await endOfFrame();
    }
    // Still here once the load is done: the menu could not be built (the engine logged why).
    // Give the buttons back so the player can try again instead of facing a stuck bar.
    loading_ = false;
    if (loadingPanel) loadingPanel->setActive(false);
    if (allButtons) allButtons->setActive(true);
    if (ButtonStart) ButtonStart->setActive(true);
}

}  // namespace puka
