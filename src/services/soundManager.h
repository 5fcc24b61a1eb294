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

private:
    void play(AudioChannel* channel, const AudioClip& clip, const char* name);
};

}  // namespace puka
