#include "engine/Audio.h"

#include "engine/Engine.h"

namespace puka {

void AudioChannel::play() {
    auto& audio = engine().audio();
    if (channel_ < 0) channel_ = audio.openChannel();
    audio.play(channel_, clip.name, loop, volume);
    playing_ = true;
}

void AudioChannel::stop() {
    if (channel_ >= 0) engine().audio().stop(channel_);
    playing_ = false;
}

}  // namespace puka
