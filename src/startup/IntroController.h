// IntroController: the first scene. Shows the splash, asks for consent to the privacy policy
// until it is given, and loads the menu in the background behind a progress bar.
#pragma once
#include <string>

#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace puka {

class IntroController final : public Behaviour {
public:
    static constexpr float kSplashSeconds = 3.0f;  // game time
    static constexpr int kFrameRate = 60;          // frames per second for the whole application
    /// The loader reports 0.9 once the scene is read; that already counts as full.
    static constexpr float kLoadedProgress = 0.9f;

    GameObject* loadingPanel = nullptr;
    GameObject* allButtons = nullptr;
    GameObject* ButtonStart = nullptr;
    GameObject* PanelExit = nullptr;
    GameObject* PanelPrivacy = nullptr;
    Image* _progressBar = nullptr;
    Text* _txtProgress = nullptr;
    GameObject* splash = nullptr;
    int dataPrivacy = 0;

    void start() override;
    void update() override;

    void startGame();
    void privacyPolicy();
    void privacyYes();
    void privacyNo();
    void PexitShow();
    void PexitHide();
    void exitGame();
    void splashHides();

    /// Loader progress (0..1) as shown: divided by 0.9 and clamped.
    [[nodiscard]] static float shownProgress(float reported);
    /// "50%": the shown progress in whole percent.
    [[nodiscard]] static std::string progressText(float reported);

private:
    Routine LoadSceneAsync();
    void quit();
    bool loading_ = false;
};

}  // namespace puka
