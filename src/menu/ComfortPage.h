// The Comfort page of the settings: the three volume sliders, reduced motion, the 30 fps saver,
// reminders while the game is closed, the ghost of the best run, the keys for jump and pause (keyboard and gamepad)
// with a reset to the defaults, and sharing best runs on the online board under the player's name. Every change is
// applied at once and saved in the profile.
#pragma once
#include "engine/Behaviour.h"
#include "engine/UI.h"
#include "menu/MenuFeature.h"

namespace puka {

class ComfortPage final : public Behaviour {
public:
    static constexpr int kStep = 10;  // % per press of a volume button

    Text* musicValue = nullptr;
    /// The page it opens over (the settings): hidden while this page is up, so a stack shows
    /// one close button, and back when it closes (optional).
    GameObject* opener = nullptr;
    Text* ambienceValue = nullptr;
    Text* effectsValue = nullptr;
    Image* musicBar = nullptr;
    Image* ambienceBar = nullptr;
    Image* effectsBar = nullptr;
    Text* motionLabel = nullptr;
    Text* saverLabel = nullptr;
    Text* remindersLabel = nullptr;
    Text* keyJumpLabel = nullptr;
    Text* keyPauseLabel = nullptr;
    Text* padJumpLabel = nullptr;
    Text* padPauseLabel = nullptr;
    Text* ghostLabel = nullptr;
    Text* boardLabel = nullptr;
    InputField* nameField = nullptr;  // the name on the online board
    Text* message = nullptr;

    void open();
    void close();
    /// 0 music, 1 ambience, 2 effects.
    void volumeUp(int which);
    void volumeDown(int which);
    void toggleReducedMotion();
    void toggleFrameSaver();
    void toggleReminders();
    void toggleGhost();
    /// Shares new best runs on the online board (off by default).
    void toggleBoard();
    /// 0 jump key, 1 pause key, 2 jump button, 3 pause button: the next key or button pressed.
    void remap(int which);
    void resetKeys();
    void update() override;
    void onDestroy() override;

    /// Applies the saved comfort settings to the engine (volumes, motion, frame rate, keys).
    static void applySaved(Engine& e);

private:
    CoveredPage covered_;  // the opener, while this page shows
    void changeVolume(int which, int delta);
    void saveAndApply();
    void refresh();
    /// Turns an on-by-default switch the other way.
    void flip(const char* key);
    void say(const std::string& text);
    /// Keeps the name typed so far, and hands the choices to the online board.
    void saveName();
    void boardChanged();
    /// Takes the next key for binding `which`, until one is bound or Esc cancels.
    void awaitKey(int which);
    /// Why binding `which` cannot take `key`, for the player; empty when it can.
    [[nodiscard]] std::string refusal(int which, const std::string& key) const;
    int waiting_ = -1;  // which binding waits for a key, -1 none
    std::string shownName_;  // the saved name the field opened with: only what the player types replaces it
};

}  // namespace puka
