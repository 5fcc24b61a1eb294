// Audio channels: each plays one clip at a time; playing restarts from the start and cuts
// the previous clip. Every channel belongs to a category (music, ambience, ui, effects); the
// backend mixes channels at their own volume times their category's gain, all under one
// master volume (the mute switch).
#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"

namespace puka {

enum class AudioCategory { Music, Ambience, Ui, Effects };
inline constexpr int kAudioCategoryCount = 4;

/// "music", "ambience", "ui", "effects": the names scene files and scripts use.
[[nodiscard]] std::string_view audioCategoryName(AudioCategory c);
[[nodiscard]] std::optional<AudioCategory> audioCategoryFromName(std::string_view name);

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// A new playback channel whose sounds are heard at its category's gain.
    int openChannel(AudioCategory category = AudioCategory::Effects);
    /// Starts `clip` on `channel` at `volume` (0..1) times the channel's category gain.
    void play(int channel, const std::string& clip, bool loop, float volume);
    virtual void stop(int channel) = 0;
    virtual void setMasterVolume(float v) = 0;
    [[nodiscard]] virtual float masterVolume() const = 0;

    /// Gain (0..1, clamped) of every channel of one category; sounds already playing change at once.
    void setCategoryGain(AudioCategory c, float gain);
    [[nodiscard]] float categoryGain(AudioCategory c) const { return gains_[static_cast<int>(c)]; }
    /// The volume a channel's sound is mixed at before the master volume: its own volume times
    /// its category's gain (0 for a channel that never played).
    [[nodiscard]] float channelVolume(int channel) const;
    [[nodiscard]] std::optional<AudioCategory> channelCategory(int channel) const;

protected:
    virtual int newChannel() = 0;
    virtual void startClip(int channel, const std::string& clip, bool loop, float volume) = 0;
    /// Changes the volume of whatever the channel is playing now.
    virtual void setChannelVolume(int channel, float volume) = 0;

private:
    struct Level {
        AudioCategory category = AudioCategory::Effects;
        float volume = 0;
    };
    std::map<int, Level> channels_;
    std::array<float, kAudioCategoryCount> gains_{1, 1, 1, 1};
};

/// Records what would be heard; used headless and by tests.
class RecordingAudio final : public AudioBackend {
public:
    struct Event {
        int channel;
        std::string clip;  // empty for a stop
        float volume = 0;  // as mixed: own volume times category gain (0 for a stop)
    };
    void stop(int channel) override { events.push_back({channel, "", 0}); }
    void setMasterVolume(float v) override { master_ = v; }
    [[nodiscard]] float masterVolume() const override { return master_; }
    std::vector<Event> events;

protected:
    int newChannel() override { return next_++; }
    void startClip(int channel, const std::string& clip, bool, float volume) override {
        events.push_back({channel, clip, volume});
    }
    void setChannelVolume(int, float) override {}

private:
    int next_ = 0;
    float master_ = 1;
};

class AudioChannel final : public Component {
public:
    AudioClip clip;
    float volume = 1;
    bool loop = false;
    AudioCategory category = AudioCategory::Effects;
    void play();
    void stop();
    [[nodiscard]] bool isPlaying() const { return playing_; }
    /// The backend's channel number, -1 before the first play.
    [[nodiscard]] int channel() const { return channel_; }

private:
    int channel_ = -1;
    bool playing_ = false;
};

}  // namespace puka
