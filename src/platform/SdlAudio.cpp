#include "platform/SdlAudio.h"

#include <algorithm>
#include <cmath>

namespace puka {

namespace {
constexpr int kMaxChannels = 16;
}

SdlAudio::SdlAudio(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("no audio: %s", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_Log("no audio device: %s", Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kMaxChannels);
    ok_ = true;
}

SdlAudio::~SdlAudio() {
    if (!ok_) return;
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
}

int SdlAudio::newChannel() { return channels_ < kMaxChannels ? channels_++ : kMaxChannels - 1; }

Mix_Chunk* SdlAudio::chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (name.find('/') == std::string::npos && name.find('.') == std::string::npos)
        for (const char* ext : {".wav", ".ogg"})
            if (!c) c = Mix_LoadWAV((assetsDir_ + "/audio/" + name + ext).c_str());
    if (!c) SDL_Log("sound \"%s\" could not be loaded", name.c_str());
    chunks_[name] = c;
    return c;
}

void SdlAudio::startClip(int channel, const std::string& clip, bool loop, float volume) {
    if (!ok_) return;
    Mix_Chunk* c = chunk(clip);
    Mix_HaltChannel(channel);
    if (!c) return;
    setChannelVolume(channel, volume);
    Mix_PlayChannel(channel, c, loop ? -1 : 0);
}

void SdlAudio::setChannelVolume(int channel, float volume) {
    if (ok_) Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudio::stop(int channel) {
    if (ok_) Mix_HaltChannel(channel);
}

void SdlAudio::setMasterVolume(float v) {
    master_ = std::clamp(v, 0.0f, 1.0f);
    if (ok_) Mix_MasterVolume(static_cast<int>(std::lround(master_ * MIX_MAX_VOLUME)));
}

}  // namespace puka
