// Generates every music loop, ambience and sound cue of the game as WAV files, the same bytes on every run.
//
// Usage: synth OUTPUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "Ambience.h"
#include "Finish.h"
#include "SfxAction.h"
#include "SfxPickups.h"
#include "SfxUi.h"
#include "Songs.h"
#include "Wav.h"

namespace {

using namespace synth;

enum class Kind { Cue, Music, Ambience };

struct Clip final {
    const char* name;  // file name in the output folder
    Kind kind;
    Buffer (*make)();
};

constexpr Clip kClips[] = {
    {"music_intro.wav", Kind::Music, musicIntro},   {"music_menu.wav", Kind::Music, musicMenu},
    {"music_gameplay.wav", Kind::Music, musicGameplay}, {"amb_river.wav", Kind::Ambience, ambRiver},
    {"sfx_click.wav", Kind::Cue, sfxClick},         {"sfx_loading.wav", Kind::Cue, sfxLoading},
    {"sfx_skill.wav", Kind::Cue, sfxSkill},         {"sfx_coin.wav", Kind::Cue, sfxCoin},
    {"sfx_diamond.wav", Kind::Cue, sfxDiamond},     {"sfx_shoot.wav", Kind::Cue, sfxShoot},
    {"sfx_spin.wav", Kind::Cue, sfxSpin},           {"sfx_jump.wav", Kind::Cue, sfxJump},
    {"sfx_gameover.wav", Kind::Cue, sfxGameover},   {"sfx_reward.wav", Kind::Cue, sfxReward},
    {"sfx_error.wav", Kind::Cue, sfxError},         {"sfx_notif.wav", Kind::Cue, sfxNotif},
    {"sfx_hit.wav", Kind::Cue, sfxHit},             {"sfx_explosion.wav", Kind::Cue, sfxExplosion},
};

Buffer render(const Clip& clip) {
    Buffer b = clip.make();
    switch (clip.kind) {
        case Kind::Cue: finishCue(b); break;
        case Kind::Music: finishLoop(b, kMusicPeakDb); break;
        case Kind::Ambience: finishLoop(b, kAmbPeakDb); break;
    }
    return b;
}

/// Accepts an existing folder or creates a missing one; refuses a path that is something else.
bool prepareFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    if (std::filesystem::exists(folder, ec)) {
        std::fprintf(stderr, "synth: %s exists but is not a folder\n", folder.string().c_str());
        return false;
    }
    if (!std::filesystem::create_directories(folder, ec)) {
        std::fprintf(stderr, "synth: cannot create folder %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argc > 0 ? argv[0] : "synth");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    if (!prepareFolder(folder)) return 1;
    int failures = 0;
    for (const Clip& clip : kClips) {
        const Buffer samples = render(clip);
        const std::string error = writeWav(folder / clip.name, samples);
        if (!error.empty()) {
            std::fprintf(stderr, "synth: %s\n", error.c_str());
            ++failures;
            continue;
        }
        std::printf("%-20s %6.2f s\n", clip.name, secondsAt(static_cast<int>(samples.size())));
    }
    return failures == 0 ? 0 : 1;
}
