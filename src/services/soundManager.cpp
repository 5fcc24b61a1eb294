/*
 * Plays the game's cues on a fixed set of audio channels and keeps the volumes, the mute state and
 * a short dip of the music and ambience bed. Cue methods go through play(), which logs the cue,
 * sets the channel's clip, starts it and pans the lane sounds. Some cues call duckBed() first, and
 * update() then brings the bed back frame by frame. The static helpers reach the one live object
 * through _instance and do nothing when there is none.
 */
#include "services/soundManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "profile/Profile.h"

namespace puka {

namespace {
// Under a hit or a reward the music and ambience step back so the moment is heard whole.
constexpr float kDuckFactor = 0.4f;     // about -8 dB
constexpr float kDuckHold = 0.25f;      // s at that level
constexpr float kDuckRelease = 0.6f;    // s back to full
constexpr float kLaneWidth = 0.35f;     // how far off the middle the lane's edges are placed
}  // namespace

Weak<soundManager> soundManager::_instance;

PUKA_REGISTER(soundManager) {
    t.field("sound", &soundManager::sound).field("backsound", &soundManager::backsound)
        .field("audiOEffect", &soundManager::audiOEffect).field("diamondAudios", &soundManager::diamondAudios)
        .field("coinAudios", &soundManager::coinAudios).field("jumpAudios", &soundManager::jumpAudios)
        .field("obsAudios", &soundManager::obsAudios).field("IntroMusic", &soundManager::IntroMusic)
        .field("MenuMusic", &soundManager::MenuMusic).field("GameplayMusic", &soundManager::GameplayMusic)
        .field("Mriver", &soundManager::Mriver).field("clickAudio", &soundManager::clickAudio)
        .field("Loadings", &soundManager::Loadings).field("Skill", &soundManager::Skill)
        .field("CoinCollect", &soundManager::CoinCollect).field("DiamondsCollect", &soundManager::DiamondsCollect)
        .field("AShoot", &soundManager::AShoot).field("ASpin", &soundManager::ASpin).field("AJump", &soundManager::AJump)
        .field("AGameOver", &soundManager::AGameOver).field("APopUpreward", &soundManager::APopUpreward)
        .field("APopUerror", &soundManager::APopUerror).field("APopUnotif", &soundManager::APopUnotif)
        .field("Anono", &soundManager::Anono).field("dataSound", &soundManager::dataSound);
    // Each cue's name here is the same string it writes to the CueLog, so a rename has to change
    // both.
    t.method("MusicIntro", &soundManager::MusicIntro).method("MusicMenu", &soundManager::MusicMenu)
        .method("MusicGameplay", &soundManager::MusicGameplay).method("backSoundeffect", &soundManager::backSoundeffect)
        .method("backSoundeffectStop", &soundManager::backSoundeffectStop).method("AudioLoading", &soundManager::AudioLoading)
        .method("btnClick", &soundManager::btnClick).method("btnSkill", &soundManager::btnSkill)
        .method("shootAudio", &soundManager::shootAudio).method("spinAudio", &soundManager::spinAudio)
        .method("gameoverAudio", &soundManager::gameoverAudio).method("rewardPopAudio", &soundManager::rewardPopAudio)
        .method("errorPopAudio", &soundManager::errorPopAudio).method("notifPopAudio", &soundManager::notifPopAudio)
        .method("coinsCollects", &soundManager::coinsCollects).method("diamondCollects", &soundManager::diamondCollects)
        .method("jumpAudio", &soundManager::jumpAudio).method("noEffectSound", &soundManager::noEffectSound);
    t.onReset([] { soundManager::_instance = nullptr; });
}

void soundManager::awake() { surviveAsSingle(_instance); }

void soundManager::start() {
    // A second copy that is not the registered instance must not touch the shared volumes.
    if (_instance.get() != this) return;
    // 0, also the default when nothing is saved, means audible; any other value mutes.
    dataSound = engine().prefs().getInt(keys::kSound, 0);
    engine().service<AudioBackend>().setMasterVolume(dataSound == 0 ? 1.0f : 0.0f);
    Profile::loadComfort(engine().prefs());
    // Reads the Profile volumes, so it comes after loadComfort.
    applyVolumes(engine().service<AudioBackend>());
}

// Turns the percentages into gains, so 80 becomes 0.8; nothing is clamped here. Ui and Effects
// both follow volEffects.
void soundManager::applyVolumes(AudioBackend& audio) {
    auto gain = [](int percent) { return static_cast<float>(percent) / 100.0f; };
    audio.setCategoryGain(AudioCategory::Music, gain(Profile::volMusic));
    audio.setCategoryGain(AudioCategory::Ambience, gain(Profile::volAmbience));
    audio.setCategoryGain(AudioCategory::Ui, gain(Profile::volEffects));
    audio.setCategoryGain(AudioCategory::Effects, gain(Profile::volEffects));
}

// Mutes through the master volume alone, so the category gains stay as they were for the unmute.
// The choice is written to the prefs, where start() reads it back.
void soundManager::toggleMute() {
    dataSound = dataSound != 0 ? 0 : 1;
    engine().prefs().setInt(keys::kSound, dataSound);
    engine().service<AudioBackend>().setMasterVolume(dataSound == 0 ? 1.0f : 0.0f);
}

void soundManager::update() {
    // At level 1 there is nothing to release; the frame that reached 1 has already sent it to the
    // backend.
    if (_instance.get() != this || duckLevel_ >= 1) return;
    // Unscaled time lets the bed recover even while the game clock is slowed or stopped.
    float dt = engine().time().unscaledDeltaTime;
    // The hold runs out first, then the level climbs by (1 - 0.4) / 0.6 = 1.0 per second: a 0.1 s
    // frame takes 0.4 to 0.5. The whole dip lasts about 0.85 s.
    if (duckHeld_ > 0) duckHeld_ -= dt;
    else duckLevel_ = std::min(1.0f, duckLevel_ + dt * (1 - kDuckFactor) / kDuckRelease);
    engine().service<AudioBackend>().setBedDuck(duckLevel_);
}

// Sets the level instead of multiplying it, so overlapping cues never dip below 0.4; a new one
// just restarts the hold. The backend is told at once, without waiting for update().
void soundManager::duckBed() {
    duckLevel_ = kDuckFactor;
    duckHeld_ = kDuckHold;
    engine().service<AudioBackend>().setBedDuck(duckLevel_);
}

void soundManager::placeInLane(float screenX) {
    // Maps 0..1 across the screen to -0.35..0.35: 0.5 gives 0, 0.75 gives 0.175, and positions off
    // screen stay at the edge. The pan is kept for later lane cues, so set it before the cue.
    if (soundManager* s = _instance.get()) s->lanePan_ = std::clamp(screenX * 2 - 1, -1.0f, 1.0f) * kLaneWidth;
}

void soundManager::cue(void (soundManager::*op)()) {
    if (soundManager* s = _instance.get()) (s->*op)();
}

void soundManager::play(AudioChannel* channel, const AudioClip& clip, const char* name) {
    // Logged before the channel check, so a cue without a channel still leaves its record.
    engine().service<CueLog>().record(name);
    if (!channel) return;
    channel->clip = clip;
    channel->play();
    // The run's own sounds are heard where they happen in the lane; the rest from the middle.
    bool lane = channel == coinAudios || channel == diamondAudios || channel == jumpAudios || channel == obsAudios;
    // The channel number is read after play() and a negative one is skipped.
    if (lane && channel->channel() >= 0) engine().service<AudioBackend>().setPan(channel->channel(), lanePan_);
}

void soundManager::MusicIntro() { play(sound, IntroMusic, "MusicIntro"); }
void soundManager::MusicMenu() { play(sound, MenuMusic, "MusicMenu"); }
void soundManager::MusicGameplay() { play(sound, GameplayMusic, "MusicGameplay"); }
void soundManager::backSoundeffect() { play(backsound, Mriver, "backSoundeffect"); }
// Does not use play(), which would start the channel again; it logs the cue itself.
void soundManager::backSoundeffectStop() {
    engine().service<CueLog>().record("backSoundeffectStop");
    if (!backsound) return;
    backsound->clip = Mriver;
    backsound->stop();
}
void soundManager::AudioLoading() { play(audiOEffect, Loadings, "AudioLoading"); }
void soundManager::btnClick() { play(audiOEffect, clickAudio, "btnClick"); }
void soundManager::btnSkill() { play(audiOEffect, Skill, "btnSkill"); }
void soundManager::shootAudio() { play(audiOEffect, AShoot, "shootAudio"); }
void soundManager::spinAudio() { play(audiOEffect, ASpin, "spinAudio"); }
void soundManager::gameoverAudio() {
    duckBed();
    play(audiOEffect, AGameOver, "gameoverAudio");
}
void soundManager::rewardPopAudio() {
    duckBed();
    play(audiOEffect, APopUpreward, "rewardPopAudio");
}
void soundManager::errorPopAudio() { play(audiOEffect, APopUerror, "errorPopAudio"); }
void soundManager::notifPopAudio() { play(audiOEffect, APopUnotif, "notifPopAudio"); }
void soundManager::coinsCollects() { play(coinAudios, CoinCollect, "coinsCollects"); }
void soundManager::diamondCollects() {
    duckBed();
    play(diamondAudios, DiamondsCollect, "diamondCollects");
}
void soundManager::jumpAudio() { play(jumpAudios, AJump, "jumpAudio"); }
// Plays on obsAudios, so it is panned to the lane position as well as dipping the bed.
void soundManager::noEffectSound() {
    duckBed();
    play(obsAudios, Anono, "noEffectSound");
}

}  // namespace puka
