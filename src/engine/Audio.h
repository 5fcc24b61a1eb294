// Audio channels: each plays one clip at a time; playing restarts from the start and cuts
// the previous clip. The backend mixes channels under one master volume.
//
// A clip may come in numbered takes (sfx_coin, sfx_coin_2, sfx_coin_3 in assets/audio); a channel
// plays them in turn, so a quick series of the same cue never sounds like one sample on repeat.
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
    /// A channel for long clips (songs) that are decoded while they play instead of held whole
    /// in memory. A backend without streaming hands out an ordinary channel.
    virtual int openStream() { return openChannel(); }
    virtual void play(int channel, const std::string& clip, bool loop, float volume) = 0;
    virtual void stop(int channel) = 0;
    virtual void setMasterVolume(float v) = 0;
    [[nodiscard]] virtual float masterVolume() const = 0;
    /// Holds every channel where it is (the application went to the background) or lets it go on.
    virtual void setPaused(bool paused) {}
};

/// Records what would be heard; used headless and by tests.
class RecordingAudio final : public AudioBackend {
public:
    struct Event {
        int channel;
        std::string clip;  // empty for a stop
        float volume = 0;  // the channel's volume, 0..1, as asked
    };
    int openChannel() override { return next_++; }
    void play(int channel, const std::string& clip, bool, float volume) override {
        events.push_back({channel, clip, volume});
    }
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
    /// s of real time: the same clip asked for again sooner is not restarted, so a cue fired every
    /// frame or every few frames (a gun) is heard as a patter instead of a buzz. 0 restarts always.
    float retrigger = 0;
    /// Decode while playing (songs): a minute of music held whole would cost megabytes and a
    /// noticeable pause to decode when it starts.
    bool stream = false;
    void play();
    void stop();
    [[nodiscard]] bool isPlaying() const { return playing_; }

private:
    int channel_ = -1;
    bool playing_ = false;
    std::string lastClip_;
    double lastStart_ = 0;  // unscaled time of the last start, s
    int take_ = 0;          // which take of a clip with takes plays next
};

/// Number of takes of a clip in `assetsDir`/audio: 1 for NAME alone, k when NAME_2 … NAME_k
/// exist as .wav or .ogg. Looked up once per clip name.
[[nodiscard]] int audioTakes(const std::string& assetsDir, const std::string& clip);

/// The file name of take `index` (0-based) of a clip: NAME, NAME_2, NAME_3, …
[[nodiscard]] std::string audioTakeName(const std::string& clip, int index);

}  // namespace puka
