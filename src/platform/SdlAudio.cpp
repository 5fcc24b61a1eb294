/*
 * Plays sound through SDL_mixer: clips on numbered mixer channels, one song on the mixer's
 * separate music stream. The ids handed out by newChannel and newStream come back in later calls,
 * where kStreamChannel selects the music path and other ids go straight to the mixer. Without ok_,
 * calls that would reach the mixer return early. Clips load on first use and stay in chunks_ until
 * the destructor, while playStream replaces the song each time.
 */
#include "platform/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace puka {

namespace {
constexpr int kMaxChannels = 16;
constexpr int kStreamChannel = 1000;  // the id of the one streamed channel, outside the mixer's range

// Rounds to the mixer's 0..128 scale: 0.5 gives 64, and 1.7 is clamped to 128.
int mixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

SdlAudio::SdlAudio(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("no audio: %s", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_Log("no audio device: %s", Mix_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kMaxChannels);
    ok_ = true;
}

SdlAudio::~SdlAudio() {
    if (!ok_) return;
    // Playback stops first, so nothing being freed below is still in use.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (song_) Mix_FreeMusic(song_);
    for (auto& [k, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
}

// Ids run from 0 to 15; from the seventeenth request on, callers share channel 15 and cut each
// other off.
int SdlAudio::newChannel() { return channels_ < kMaxChannels ? channels_++ : kMaxChannels - 1; }

int SdlAudio::newStream() {
    // A second stream becomes an ordinary channel, its clip loaded whole.
    if (streamOpen_) return newChannel();
    streamOpen_ = true;
    return kStreamChannel;
}

/// assets/audio/NAME.wav or NAME.ogg; empty for a name that could leave the folder or no such file.
std::string SdlAudio::clipPath(const std::string& name) const {
    if (name.empty() || name.find('/') != std::string::npos || name.find('.') != std::string::npos) return {};
    std::error_code ec;
    for (const char* ext : {".wav", ".ogg"}) {
        std::string path = assetsDir_ + "/audio/" + name + ext;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

Mix_Chunk* SdlAudio::chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    const std::string path = clipPath(name);
    Mix_Chunk* c = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (!c) SDL_Log("sound \"%s\" could not be loaded", name.c_str());
    // A failed load is kept as null too, so a missing sound is logged once and not looked up
    // again.
    chunks_[name] = c;
    return c;
}

void SdlAudio::startClip(int channel, const std::string& clip, bool loop, float volume) {
    if (!ok_) return;
    if (channel == kStreamChannel) return playStream(clip, loop, volume);
    Mix_Chunk* c = chunk(clip);
    // Halted before the null check: a missing clip still silences the previous one.
    Mix_HaltChannel(channel);
    if (!c) return;
    Mix_Volume(channel, mixerVolume(volume));
    Mix_PlayChannel(channel, c, loop ? -1 : 0);
}

void SdlAudio::playStream(const std::string& clip, bool loop, float volume) {
    Mix_HaltMusic();
    if (song_) Mix_FreeMusic(song_);
    const std::string path = clipPath(clip);
    song_ = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
    if (!song_) {
        SDL_Log("song \"%s\" could not be loaded", clip.c_str());
        return;
    }
    songVolume_ = volume;
    applyStreamVolume();
    // Music counts plays, so 1 is once; Mix_PlayChannel counts repeats, so there 0 is once.
    Mix_PlayMusic(song_, loop ? -1 : 1);
}

void SdlAudio::setChannelVolume(int channel, float volume) {
    if (!ok_) return;
    if (channel != kStreamChannel) {
        Mix_Volume(channel, mixerVolume(volume));
        return;
    }
    // Kept without the master factor, so setMasterVolume can recompute it: song 0.5 at master 0.5
    // plays at 32 of 128.
    songVolume_ = volume;
    applyStreamVolume();
}

void SdlAudio::setChannelPan(int channel, float pan) {
    if (!ok_ || channel == kStreamChannel) return;
    // The far side is turned down, the near side stays whole: the middle is as loud as before.
    auto side = [](float v) { return static_cast<Uint8>(std::lround(255.0f * std::clamp(v, 0.0f, 1.0f))); };
    // A pan of 0.5 gives left 128, right 255.
    Mix_SetPanning(channel, side(1 - pan), side(1 + pan));
}

void SdlAudio::stop(int channel) {
    if (!ok_) return;
    if (channel == kStreamChannel) Mix_HaltMusic();
    else Mix_HaltChannel(channel);
}

// The mixer's master volume scales the channels only; the song follows it by hand.
void SdlAudio::applyStreamVolume() { Mix_VolumeMusic(mixerVolume(songVolume_ * master_)); }

void SdlAudio::setMasterVolume(float v) {
    // Stored even without a device, so masterVolume() still reports it.
    master_ = std::clamp(v, 0.0f, 1.0f);
    if (!ok_) return;
    Mix_MasterVolume(mixerVolume(master_));
    applyStreamVolume();
}

void SdlAudio::setPaused(bool paused) {
    if (!ok_) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

}  // namespace puka
