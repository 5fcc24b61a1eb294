// Audio channels: each plays one clip at a time; playing restarts from the start and cuts
// the previous clip. Every channel belongs to a category (music, ambience, ui, effects); the
// backend mixes channels at their own volume times their category's gain, all under one
// master volume (the mute switch).
//
// A clip may come in numbered takes (sfx_coin, sfx_coin_2, sfx_coin_3 in assets/audio); a channel
// plays them in turn, so a quick series of the same cue never sounds like one sample on repeat.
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
    /// A channel for long clips (songs) that are decoded while they play instead of held whole
    /// in memory. A backend without streaming hands out an ordinary channel.
    int openStream(AudioCategory category = AudioCategory::Music);
    /// Starts `clip` on `channel` at `volume` (0..1) times the channel's category gain.
    void play(int channel, const std::string& clip, bool loop, float volume);
    virtual void stop(int channel) = 0;
    virtual void setMasterVolume(float v) = 0;
    [[nodiscard]] virtual float masterVolume() const = 0;
    /// Holds every channel where it is (the application went to the background) or lets it go on.
    virtual void setPaused(bool paused) {}

    /// Gain (0..1, clamped) of every channel of one category; sounds already playing change at once.
    void setCategoryGain(AudioCategory c, float gain);
    [[nodiscard]] float categoryGain(AudioCategory c) const { return gains_[static_cast<int>(c)]; }
    /// The volume a channel's sound is mixed at before the master volume: its own volume times
    /// its category's gain (0 for a channel never opened).
    [[nodiscard]] float channelVolume(int channel) const;
    [[nodiscard]] std::optional<AudioCategory> channelCategory(int channel) const;
    /// Opened channels in the order they were opened.
    [[nodiscard]] const std::vector<int>& channels() const { return order_; }

    /// Lowers the bed (music and ambience) by `factor` (0..1, 1 = not at all) on top of their
    /// gains, so a hit or a reward stands out; sounds already playing change at once.
    void setBedDuck(float factor);
    [[nodiscard]] float bedDuck() const { return duck_; }
    /// Places a channel's next sounds left (-1) or right (+1) of the middle (0); a backend with
    /// one speaker ignores it.
    void setPan(int channel, float pan);
    [[nodiscard]] float pan(int channel) const;

protected:
    virtual int newChannel() = 0;
    virtual int newStream() { return newChannel(); }
    virtual void startClip(int channel, const std::string& clip, bool loop, float volume) = 0;
    /// Changes the volume of whatever the channel is playing now.
    virtual void setChannelVolume(int channel, float volume) = 0;
    /// Changes the stereo place of what the channel plays (-1 left … 1 right).
    virtual void setChannelPan(int channel, float pan) {}

private:
    struct Level {
        AudioCategory category = AudioCategory::Effects;
        float volume = 0;
        float pan = 0;
    };
    int remember(int channel, AudioCategory category);
    std::map<int, Level> levels_;
    std::vector<int> order_;
    std::array<float, kAudioCategoryCount> gains_{1, 1, 1, 1};
    float duck_ = 1;
};

/// Records what would be heard; used headless and by tests.
class RecordingAudio final : public AudioBackend {
public:
    struct Event {
        int channel;
        std::string clip;  // empty for a stop
        float volume = 0;  // as mixed: the channel's volume times its category gain, 0..1
    };
    void stop(int channel) override { events.push_back({channel, ""}); }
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
    /// s of real time: the same clip asked for again sooner is not restarted, so a cue fired every
    /// frame or every few frames (a gun) is heard as a patter instead of a buzz. 0 restarts always.
    float retrigger = 0;
    /// Decode while playing (songs): a minute of music held whole would cost megabytes and a
    /// noticeable pause to decode when it starts.
    bool stream = false;
    void play();
    void stop();
    [[nodiscard]] bool isPlaying() const { return playing_; }
    /// The backend's channel number, -1 before the first play.
    [[nodiscard]] int channel() const { return channel_.number; }

private:
    /// The backend's channel is the component's own for as long as it lives, not a part of the
    /// game's state: a state snapshot put back keeps the channel the component has (the backend
    /// takes none back), so seeking in a replay opens no more channels.
    struct OwnChannel {
        int number = -1;
        OwnChannel() = default;
        OwnChannel(const OwnChannel&) = default;
        OwnChannel& operator=(const OwnChannel&) { return *this; }
    };
    OwnChannel channel_;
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
