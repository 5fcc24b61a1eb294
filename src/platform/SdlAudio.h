// Audio through SDL_mixer: one mixer channel per audio channel, clips loaded once; one streamed
// channel for songs, decoded as they play.
#pragma once
#include <map>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/Audio.h"

namespace puka {

class SdlAudio final : public AudioBackend {
public:
    explicit SdlAudio(std::string assetsDir);
    ~SdlAudio() override;
    /// False when no audio device could be opened; then every call is a silent no-op.
    [[nodiscard]] bool ok() const { return ok_; }
    void stop(int channel) override;
    void setMasterVolume(float v) override;
    [[nodiscard]] float masterVolume() const override { return master_; }
    void setPaused(bool paused) override;

protected:
    int newChannel() override;
    int newStream() override;
    void startClip(int channel, const std::string& clip, bool loop, float volume) override;
    void setChannelVolume(int channel, float volume) override;
    void setChannelPan(int channel, float pan) override;

private:
    [[nodiscard]] std::string clipPath(const std::string& name) const;
    Mix_Chunk* chunk(const std::string& name);
    void playStream(const std::string& clip, bool loop, float volume);
    void applyStreamVolume();
    std::string assetsDir_;
    std::map<std::string, Mix_Chunk*> chunks_;
    bool ok_ = false;
    int channels_ = 0;
    float master_ = 1;
    bool streamOpen_ = false;  // SDL_mixer streams one song at a time
    Mix_Music* song_ = nullptr;
    float songVolume_ = 1;
};

}  // namespace puka
