/*
 * Keeps a category, volume and pan for each channel and turns them into the loudness the backend's
 * own channel calls receive. Opening a channel registers it, and play and setPan register an
 * unknown one as an effect. Changes to a category's gain or the duck are pushed again to the
 * channels they touch. Separately, it counts a clip's numbered takes on disk.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace puka {

namespace {
constexpr int kMaxTakes = 9;  // takes looked for past the first
// Indexed by the enum's value, so the order here must follow AudioCategory.
constexpr std::array<std::string_view, kAudioCategoryCount> kCategoryNames = {"music", "ambience", "ui", "effects"};

bool clipFileExists(const std::string& assetsDir, const std::string& name) {
    // With an error code passed in, a folder that can't be read counts as no file instead of
    // throwing.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(assetsDir) / "audio";
    return std::filesystem::is_regular_file(folder / (name + ".wav"), ec) ||
           std::filesystem::is_regular_file(folder / (name + ".ogg"), ec);
}
}  // namespace

std::string_view audioCategoryName(AudioCategory c) { return kCategoryNames[static_cast<int>(c)]; }

std::optional<AudioCategory> audioCategoryFromName(std::string_view name) {
    for (int i = 0; i < kAudioCategoryCount; ++i)
        if (kCategoryNames[i] == name) return static_cast<AudioCategory>(i);
    return std::nullopt;
}

int AudioBackend::openChannel(AudioCategory category) { return remember(newChannel(), category); }

int AudioBackend::openStream(AudioCategory category) { return remember(newStream(), category); }

// A backend out of channels hands out a shared one: it takes the latest opener's category.
int AudioBackend::remember(int channel, AudioCategory category) {
    // A channel handed out again keeps its first place in the order, while its level is replaced
    // whole.
    if (!levels_.count(channel)) order_.push_back(channel);
    levels_[channel] = {category, 0};
    return channel;
}

void AudioBackend::play(int channel, const std::string& clip, bool loop, float volume) {
    if (!levels_.count(channel)) remember(channel, AudioCategory::Effects);
    // Stored before startClip, because channelVolume reads it back to work out the starting
    // loudness.
    levels_[channel].volume = std::clamp(volume, 0.0f, 1.0f);
    startClip(channel, clip, loop, channelVolume(channel));
}

void AudioBackend::setCategoryGain(AudioCategory c, float gain) {
    gains_[static_cast<int>(c)] = std::clamp(gain, 0.0f, 1.0f);
    for (const auto& [ch, l] : levels_)
        if (l.category == c) setChannelVolume(ch, channelVolume(ch));
}

float AudioBackend::channelVolume(int channel) const {
    auto it = levels_.find(channel);
    if (it == levels_.end()) return 0.0f;
    AudioCategory c = it->second.category;
    bool bed = c == AudioCategory::Music || c == AudioCategory::Ambience;
    // Music at volume 0.8, gain 0.5 and duck 0.25 plays at 0.1; an effect with the same volume and
    // gain plays at 0.4.
    return it->second.volume * categoryGain(c) * (bed ? duck_ : 1.0f);
}

void AudioBackend::setBedDuck(float factor) {
    factor = std::clamp(factor, 0.0f, 1.0f);
    if (factor == duck_) return;
    duck_ = factor;
    for (const auto& [ch, l] : levels_)
        if (l.category == AudioCategory::Music || l.category == AudioCategory::Ambience) setChannelVolume(ch, channelVolume(ch));
}

void AudioBackend::setPan(int channel, float pan) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    if (!levels_.count(channel)) remember(channel, AudioCategory::Effects);
    // Compared after clamping, so 1.5 followed by 2 reaches the backend once, as 1.
    if (levels_[channel].pan == pan) return;
    levels_[channel].pan = pan;
    setChannelPan(channel, pan);
}

float AudioBackend::pan(int channel) const {
    auto it = levels_.find(channel);
    return it == levels_.end() ? 0.0f : it->second.pan;
}

std::optional<AudioCategory> AudioBackend::channelCategory(int channel) const {
    auto it = levels_.find(channel);
    if (it == levels_.end()) return std::nullopt;
    return it->second.category;
}

std::string audioTakeName(const std::string& clip, int index) {
    // Index 0 is the plain name and index 1 adds "_2", so the suffix is the take's number counted
    // from one.
    return index <= 0 ? clip : clip + "_" + std::to_string(index + 1);
}

int audioTakes(const std::string& assetsDir, const std::string& clip) {
    static std::map<std::string, int> known;  // assets never change while the game runs
    const std::string key = assetsDir + '\n' + clip;
    if (auto it = known.find(key); it != known.end()) return it->second;
    int takes = 1;
    if (!clip.empty() && clip.find('/') == std::string::npos)
        while (takes <= kMaxTakes && clipFileExists(assetsDir, audioTakeName(clip, takes))) ++takes;
    known.emplace(key, takes);
    return takes;
}

}  // namespace puka
