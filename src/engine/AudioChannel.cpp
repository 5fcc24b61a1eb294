// The audio component, apart from the backend and its helpers in Audio.cpp: it alone reaches
// the engine (its clock, its assets and the backend service), so the rest of audio stands
// without it.
#include "engine/Audio.h"

#include "engine/Engine.h"

namespace puka {

void AudioChannel::play() {
    auto& e = engine();
    const double now = e.time().unscaledTime;
    if (retrigger > 0 && playing_ && clip.name == lastClip_ && now - lastStart_ < retrigger) return;
    auto& audio = e.service<AudioBackend>();
    if (channel_.number < 0) channel_.number = stream ? audio.openStream(category) : audio.openChannel(category);
    const int takes = audioTakes(e.assetsDir(), clip.name);
    if (clip.name != lastClip_) take_ = 0;
    audio.play(channel_.number, audioTakeName(clip.name, take_ % takes), loop, volume);
    take_ = (take_ + 1) % takes;
    lastClip_ = clip.name;
    lastStart_ = now;
    playing_ = true;
}

void AudioChannel::stop() {
    if (channel_.number >= 0) engine().service<AudioBackend>().stop(channel_.number);
    playing_ = false;
}

}  // namespace puka
