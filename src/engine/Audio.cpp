#include "engine/Audio.h"

#include <filesystem>
#include <map>

#include "engine/Engine.h"

namespace puka {

namespace {
constexpr int kMaxTakes = 9;  // takes looked for past the first

bool clipFileExists(const std::string& assetsDir, const std::string& name) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(assetsDir) / "audio";
    return std::filesystem::is_regular_file(folder / (name + ".wav"), ec) ||
           std::filesystem::is_regular_file(folder / (name + ".ogg"), ec);
}
}  // namespace

std::string audioTakeName(const std::string& clip, int index) {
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

void AudioChannel::play() {
    auto& e = engine();
    const double now = e.time().unscaledTime;
    if (retrigger > 0 && playing_ && clip.name == lastClip_ && now - lastStart_ < retrigger) return;
    auto& audio = e.audio();
    if (channel_ < 0) channel_ = stream ? audio.openStream() : audio.openChannel();
    const int takes = audioTakes(e.assetsDir(), clip.name);
    if (clip.name != lastClip_) take_ = 0;
    audio.play(channel_, audioTakeName(clip.name, take_ % takes), loop, volume);
    take_ = (take_ + 1) % takes;
    lastClip_ = clip.name;
    lastStart_ = now;
    playing_ = true;
}

void AudioChannel::stop() {
    if (channel_ >= 0) engine().audio().stop(channel_);
    playing_ = false;
}

}  // namespace puka
