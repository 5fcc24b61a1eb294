// Audio channels: each plays one clip at a time; playing restarts from the start and cuts
// the previous clip. The backend mixes channels under one master volume.
#pragma once
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"

namespace puka {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual int openChannel() = 0;
    virtual void play(int channel, const std::string& clip, bool loop, float volume) = 0;
    virtual void stop(int channel) = 0;
    virtual void setMasterVolume(float v) = 0;
    [[nodiscard]] virtual float masterVolume() const = 0;
};

/// Records what would be heard; used headless and by tests.
class RecordingAudio final : public AudioBackend {
public:
    struct Event {
        int channel;
        std::string clip;  // empty for a stop
    };
    int openChannel() override { return next_++; }
    void play(int channel, const std::string& clip, bool, float) override { events.push_back({channel, clip}); }
    void stop(int channel) override { events.push_back({channel, ""}); }
    void setMasterVolume(float v) override { master_ = v; }
    [[nodiscard]] float masterVolume() const override { return master_; }
    std::vector<Event> events;

private:
    int next_ = 0;
    float master_ = 1;
};

class AudioChannel final : public Component {
public:
    AudioClip clip;
    float volume = 1;
    bool loop = false;
    void play();
    void stop();
    [[nodiscard]] bool isPlaying() const { return playing_; }

private:
    int channel_ = -1;
    bool playing_ = false;
};

}  // namespace puka
