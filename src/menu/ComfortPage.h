// The Comfort page of the settings: the three volume sliders, reduced motion, the 30 fps saver,
// reminders while the game is closed, the ghost of the best run, the player's name, and the keys for jump and pause (keyboard and gamepad)
// with a reset to the defaults. Every change is applied at once and saved in the profile.
#pragma once
#include "engine/Behaviour.h"
#include "engine/UI.h"

namespace puka {

class ComfortPage final : public Behaviour {
public:
    static constexpr int kStep = 10;  // % per press of a volume button
    static constexpr std::size_t kMaxName = 24;  // bytes of the player's name

    Text* musicValue = nullptr;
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
    InputField* playerName = nullptr;  // the player's name, saved as it is typed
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
    /// 0 jump key, 1 pause key, 2 jump button, 3 pause button: the next key or button pressed.
    void remap(int which);
    void resetKeys();
    void update() override;
    void onDestroy() override;

    /// Applies the saved comfort settings to the engine (volumes, motion, frame rate, keys).
    static void applySaved(Engine& e);

private:
    void changeVolume(int which, int delta);
    void saveAndApply();
    void refresh();
    /// Turns an on-by-default switch the other way.
    void flip(const char* key);
    void say(const std::string& text);
    /// Saves the name field when it changed: trimmed, without control characters, at most kMaxName bytes.
    void keepName();
    int waiting_ = -1;  // which binding waits for a key, -1 none
};

}  // namespace puka
