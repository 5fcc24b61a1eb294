// soundManager: the one long-lived sound object. Every cue assigns its clip to its channel
// and restarts the channel, so two cues on one channel never overlap.
#pragma once
#include "engine/Audio.h"
#include "engine/Behaviour.h"

namespace puka {

class soundManager final : public Behaviour {
public:
    static Weak<soundManager> _instance;

    AudioChannel* sound = nullptr;
    AudioChannel* backsound = nullptr;
    AudioChannel* audiOEffect = nullptr;
    AudioChannel* diamondAudios = nullptr;
    AudioChannel* coinAudios = nullptr;
    AudioChannel* jumpAudios = nullptr;
    AudioChannel* obsAudios = nullptr;
    int dataSound = 0;

    AudioClip IntroMusic, MenuMusic, GameplayMusic, Mriver, clickAudio, Loadings, Skill, CoinCollect,
        DiamondsCollect, AShoot, ASpin, AJump, AGameOver, APopUpreward, APopUerror, APopUnotif, Anono;

    void awake() override;
    void start() override;
    /// Lets the music and ambience come back up after a hit or a reward ducked them.
    void update() override;

    void MusicIntro();
    void MusicMenu();
    void MusicGameplay();
    void backSoundeffect();
    void backSoundeffectStop();
    void AudioLoading();
    void btnClick();
    void btnSkill();
    void shootAudio();
    void spinAudio();
    void gameoverAudio();
    void rewardPopAudio();
    void errorPopAudio();
    void notifPopAudio();
    void coinsCollects();
    void diamondCollects();
    void jumpAudio();
    void noEffectSound();

    /// Flips the mute flag as the sound buttons do, stores "SOUND" and sets the master volume.
    void toggleMute();

    /// Sets each audio category's gain from the profile's volume fields (the ui category follows
    /// the effects volume); heard at once, under the master volume. Needs no sound object.
    static void applyVolumes(AudioBackend& audio);

    /// Plays a cue by name on the live instance; ignored when none exists (a scene opened alone).
    static void cue(void (soundManager::*op)());
    /// Places the run's own sounds (pickups, jumps, hits) at `screenX` across the screen
    /// (0 left edge, 1 right edge), a little left or right of the middle.
    static void placeInLane(float screenX);

private:
    void play(AudioChannel* channel, const AudioClip& clip, const char* name);
    /// Turns the bed down at once, to come back once the moment has passed.
    void duckBed();
    float duckHeld_ = 0;    // s the bed stays down
    float duckLevel_ = 1;   // its factor now (1 = not ducked)
    float lanePan_ = 0;     // where the run's next sounds are placed, -1 left … 1 right
};

}  // namespace puka
