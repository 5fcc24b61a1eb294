// Generates every music loop, ambience and sound cue of the game as WAV files, the same bytes on every run.
//
// Usage: synth OUTPUT_FOLDER
// Build: g++ -std=c++20 -O2 tools/synth/synth.cpp -o synth -lvorbisenc -lvorbis -logg
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "Ambience.h"
#include "Finish.h"
#include "Ogg.h"
#include "SfxAction.h"
#include "SfxPickups.h"
#include "SfxUi.h"
#include "Songs.h"
#include "Wav.h"

namespace {

using namespace synth;

// Renders a fixed table of clips into one output folder. For each table row, main() has render()
// generate the samples and level them according to the row's kind, then picks the encoder from the
// file extension and writes the file. The folder is prepared before any rendering starts, so an
// unusable path fails early. A clip that cannot be written is reported and counted, and the run
// goes on to the next.
enum class Kind { Cue, Music, Ambience };

// `make` is a plain function pointer, so a generator that takes a variant number is wrapped in a
// lambda without captures; a capturing one would not convert.
struct Clip final {
    const char* name;  // file name in the output folder
    Kind kind;
    Buffer (*make)();
};

// A new clip needs only a row here. The extension chooses the encoder and `kind` chooses the
// levelling, independently of each other.
constexpr Clip kClips[] = {
    {"music_intro.ogg", Kind::Music, musicIntro},
    {"music_menu.ogg", Kind::Music, musicMenu},
    {"music_gameplay.ogg", Kind::Music, musicGameplay},
    {"amb_river.ogg", Kind::Ambience, ambRiver},
    {"sfx_click.wav", Kind::Cue, sfxClick},
    {"sfx_loading.wav", Kind::Cue, sfxLoading},
    {"sfx_skill.wav", Kind::Cue, sfxSkill},
    {"sfx_coin.wav", Kind::Cue, [] { return sfxCoin(0); }},
    {"sfx_coin_2.wav", Kind::Cue, [] { return sfxCoin(1); }},
    {"sfx_coin_3.wav", Kind::Cue, [] { return sfxCoin(2); }},
    {"sfx_diamond.wav", Kind::Cue, sfxDiamond},
    {"sfx_shoot.wav", Kind::Cue, [] { return sfxShoot(0); }},
    {"sfx_shoot_2.wav", Kind::Cue, [] { return sfxShoot(1); }},
    {"sfx_shoot_3.wav", Kind::Cue, [] { return sfxShoot(2); }},
    {"sfx_spin.wav", Kind::Cue, sfxSpin},
    {"sfx_jump.wav", Kind::Cue, [] { return sfxJump(0); }},
    {"sfx_jump_2.wav", Kind::Cue, [] { return sfxJump(1); }},
    {"sfx_jump_3.wav", Kind::Cue, [] { return sfxJump(2); }},
    {"sfx_gameover.wav", Kind::Cue, sfxGameover},
    {"sfx_reward.wav", Kind::Cue, sfxReward},
    {"sfx_error.wav", Kind::Cue, sfxError},
    {"sfx_notif.wav", Kind::Cue, sfxNotif},
    {"sfx_hit.wav", Kind::Cue, [] { return sfxHit(0); }},
    {"sfx_hit_2.wav", Kind::Cue, [] { return sfxHit(1); }},
    {"sfx_explosion.wav", Kind::Cue, sfxExplosion},
};

Buffer render(const Clip& clip) {
    Buffer b = clip.make();
    // Finishing changes the buffer in place. Music and ambience share finishLoop() but aim at
    // their own RMS and peak levels.
    switch (clip.kind) {
        case Kind::Cue: finishCue(b); break;
        case Kind::Music: finishLoop(b, kMusicRmsDb, kMusicPeakDb); break;
        case Kind::Ambience: finishLoop(b, kAmbRmsDb, kAmbPeakDb); break;
    }
    return b;
}

/// Accepts an existing folder or creates a missing one; refuses a path that is something else.
bool prepareFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // The error_code overloads report failure through `ec` instead of throwing, so a failed query
    // counts as "no" and control moves on to the next check.
    if (std::filesystem::is_directory(folder, ec)) return true;
    if (std::filesystem::exists(folder, ec)) {
        std::fprintf(stderr, "synth: %s exists but is not a folder\n", folder.string().c_str());
        return false;
    }
    // Missing parent folders are created as well. The result says whether a folder was made, which
    // is why an existing one has to be accepted earlier.
    if (!std::filesystem::create_directories(folder, ec)) {
        std::fprintf(stderr, "synth: cannot create folder %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is read only when it exists. Exit code 2 means wrong
    // usage, 1 a folder or clip failure.
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argc > 0 ? argv[0] : "synth");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    if (!prepareFolder(folder)) return 1;
    int failures = 0;
    for (const Clip& clip : kClips) {
        const Buffer samples = render(clip);
        const std::filesystem::path path = folder / clip.name;
        // Both writers report the same way: an empty string is success, anything else is the
        // message to print.
        const std::string error = path.extension() == ".ogg" ? writeOgg(path, samples) : writeWav(path, samples);
        if (!error.empty()) {
            std::fprintf(stderr, "synth: %s\n", error.c_str());
            ++failures;
            continue;
        }
        std::printf("%-20s %6.2f s\n", clip.name, secondsAt(static_cast<int>(samples.size())));
    }
    return failures == 0 ? 0 : 1;
}
