#include "engine/Audio.h"

#include <algorithm>

#include "engine/Engine.h"

namespace puka {

namespace {
constexpr std::array<std::string_view, kAudioCategoryCount> kCategoryNames = {"music", "ambience", "ui", "effects"};
}

std::string_view audioCategoryName(AudioCategory c) { return kCategoryNames[static_cast<int>(c)]; }

std::optional<AudioCategory> audioCategoryFromName(std::string_view name) {
    for (int i = 0; i < kAudioCategoryCount; ++i)
        if (kCategoryNames[i] == name) return static_cast<AudioCategory>(i);
    return std::nullopt;
}

int AudioBackend::openChannel(AudioCategory category) {
    int ch = newChannel();
    // A backend out of channels hands out a shared one: it takes the latest opener's category.
    channels_[ch] = {category, 0};
    return ch;
}

void AudioBackend::play(int channel, const std::string& clip, bool loop, float volume) {
    Level& l = channels_[channel];
    l.volume = std::clamp(volume, 0.0f, 1.0f);
    startClip(channel, clip, loop, channelVolume(channel));
}

void AudioBackend::setCategoryGain(AudioCategory c, float gain) {
    gains_[static_cast<int>(c)] = std::clamp(gain, 0.0f, 1.0f);
    for (const auto& [ch, l] : channels_)
        if (l.category == c) setChannelVolume(ch, channelVolume(ch));
}

float AudioBackend::channelVolume(int channel) const {
    auto it = channels_.find(channel);
    return it == channels_.end() ? 0.0f : it->second.volume * categoryGain(it->second.category);
}

std::optional<AudioCategory> AudioBackend::channelCategory(int channel) const {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return std::nullopt;
    return it->second.category;
}

void AudioChannel::play() {
    auto& audio = engine().audio();
    if (channel_ < 0) channel_ = audio.openChannel(category);
    audio.play(channel_, clip.name, loop, volume);
    playing_ = true;
}

void AudioChannel::stop() {
    if (channel_ >= 0) engine().audio().stop(channel_);
    playing_ = false;
}

}  // namespace puka
