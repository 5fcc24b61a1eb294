// The mix as a player hears it: a run's gun phase is rendered offline from the clips the channels
// were asked to play (decoded by SDL_mixer, as the game decodes them, at their channel volumes).
// The cues stand out of the music with headroom (they are what happens), every cue is heard over
// every song, and none stands so far over it that it blasts. Repeated cues play their takes in
// turn, and a cue fired every few frames is heard at a patter, not as a buzz.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "profile/Profile.h"
#include "run/GameManager.h"
#include "services/soundManager.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

constexpr int kRate = 44100;          // Hz, the rate the game's mixer opens at
constexpr double kWindow = 0.1;       // s, the stretch over which loudness is judged
constexpr double kHeadroomDb = 12.0;  // dB the cues' loudest window stands at least over the music's average
constexpr double kHeardDb = 5.0;      // dB every cue's loudest window stands at least over each song
constexpr double kCeilingDb = 20.0;   // dB no cue stands over a song: more would blast
// At 60 frames a second this is 600 frames; the shot counts below are measured against it.
constexpr double kGunPhase = 10.0;    // s

/// Mono samples of every clip, decoded once through SDL_mixer's dummy device.
class ClipBank {
public:
    // The driver is chosen before the audio subsystem starts, so no sound card is needed. Opening
    // the mixer as 16-bit stereo at kRate makes SDL_mixer convert each file to that format on
    // loading, and the sample loop in clip() relies on it.
    ClipBank() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0;
    }
    // The mixer is closed only if it was opened, and before the subsystem beneath it shuts down.
    ~ClipBank() {
        if (ok_) Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    [[nodiscard]] bool ok() const { return ok_; }
    // Decodes a clip on first use and serves it from the cache afterwards. A name with no loadable
    // file is cached as an empty vector, so callers test for empty. The returned reference stays
    // valid while more clips are added, since a std::map does not move its entries.
    const std::vector<float>& clip(const std::string& name) {
        auto it = clips_.find(name);
        if (it != clips_.end()) return it->second;
        std::vector<float> mono;
        // The .ogg is tried only when the .wav does not load, and the break keeps a clip that has
        // both from being appended twice.
        for (const char* ext : {".wav", ".ogg"}) {
            Mix_Chunk* c = Mix_LoadWAV((std::string(PUKA_TEST_ASSETS) + "/audio/" + name + ext).c_str());
            if (!c) continue;
            const auto* s = reinterpret_cast<const int16_t*>(c->abuf);
            // alen counts bytes, so alen / 2 is the number of 16-bit samples and each round takes
            // one left and right pair. Dividing the sum by 65536 averages and scales in one go:
            // 16384 and 16384 give 0.5.
            for (Uint32 i = 0; i + 1 < c->alen / 2; i += 2) mono.push_back((s[i] + s[i + 1]) / 65536.0f);
            Mix_FreeChunk(c);
            break;
        }
        return clips_.emplace(name, std::move(mono)).first->second;
    }

private:
    bool ok_ = false;
    std::map<std::string, std::vector<float>> clips_;
};

// The frame number is the only time stamp the offline render has.
struct Played {
    int frame;
    RecordingAudio::Event event;
};

/// Renders what each channel played: a new clip cuts the channel's previous one; music loops.
std::vector<float> render(ClipBank& bank, const std::vector<Played>& played, int frames, const std::vector<int>& only) {
    // One frame is 44100 / 60 = 735 samples, so frame 130 starts at sample 95550. Multiplying
    // before dividing would keep the start exact to a sample even at a rate that 60 does not
    // divide.
    std::vector<float> out(static_cast<size_t>(frames) * kRate / 60, 0.0f);
    std::map<int, std::vector<const Played*>> byChannel;
    // An empty list means all channels. Each channel keeps its events in order of play, which the
    // cut-off below depends on.
    for (const Played& p : played)
        if (only.empty() || std::find(only.begin(), only.end(), p.event.channel) != only.end())
            byChannel[p.event.channel].push_back(&p);
    for (auto& [channel, plays] : byChannel) {
        for (size_t k = 0; k < plays.size(); ++k) {
            const Played& p = *plays[k];
            // An event without a clip adds no sound but still ends the one before it, because
            // until is taken from the next event whatever it holds.
            if (p.event.clip.empty()) continue;
            const std::vector<float>& clip = bank.clip(p.event.clip);
            if (clip.empty()) continue;
            const size_t from = static_cast<size_t>(p.frame) * kRate / 60;
            // Events at frames 100 and 103 leave the first clip 3 * 735 = 2205 samples; two in the
            // same frame leave the first one none.
            const size_t until = k + 1 < plays.size() ? static_cast<size_t>(plays[k + 1]->frame) * kRate / 60 : out.size();
            const bool loops = p.event.clip.rfind("music_", 0) == 0 || p.event.clip.rfind("amb_", 0) == 0;
            for (size_t i = from; i < std::min(until, out.size()); ++i) {
                const size_t at = i - from;
                if (!loops && at >= clip.size()) break;
                // Channels are summed as floats without clipping, so a sum above 1.0 keeps its
                // true level for the measurement.
                out[i] += p.event.volume * clip[at % clip.size()];
            }
        }
    }
    return out;
}

// The floor keeps silence from reaching the logarithm as zero; it comes out as -180 dB. Twice the
// amplitude is about 6 dB more.
double db(double linear) { return 20.0 * std::log10(std::max(linear, 1e-9)); }

// Divides by n even where the buffer ends early, so the missing samples count as silence. n has to
// be above zero.
double rms(const std::vector<float>& b, size_t from, size_t n) {
    double sum = 0;
    for (size_t i = from; i < std::min(b.size(), from + n); ++i) sum += static_cast<double>(b[i]) * b[i];
    return std::sqrt(sum / static_cast<double>(n));
}

double loudestWindow(const std::vector<float>& b) {
    const auto n = static_cast<size_t>(kWindow * kRate);
    double best = 0;
    // A clip shorter than a window is heard as that window: itself, then silence.
    for (size_t at = 0; at == 0 || at + n <= b.size(); at += n / 4) best = std::max(best, rms(b, at, n));
    return best;
}

class AudioMix : public ::testing::Test {
protected:
    Harness h;
    ClipBank bank;
    std::vector<Played> played;
    int frame = 0;

    // The fields are set after Profile::load() so that the load cannot overwrite them, and before
    // the scene that runs with them. Without an open mixer every clip would be empty, so the test
    // stops there.
    void SetUp() override {
        Profile::load(h.prefs());
        Profile::TutorialActive = 1;
        Profile::gunIvalue = 3;
        ASSERT_TRUE(bank.ok()) << SDL_GetError();
        ASSERT_TRUE(h.load("Gameplay"));  // holds the long-lived sound object, as every scene does
    }
    // All stepping goes through here, since this is what advances frame and logs the events. An
    // event raised between two calls is not logged.
    void run(int frames) {
        for (int i = 0; i < frames; ++i, ++frame) {
            const size_t before = h.audio.events.size();
            h.step(1);
            for (size_t k = before; k < h.audio.events.size(); ++k) played.push_back({frame, h.audio.events[k]});
        }
    }
    // Finds a channel by what it played, so the tests need no fixed channel numbers. The first
    // match wins; -1 means no such clip was logged.
    [[nodiscard]] int channelOf(const std::string& clipPrefix) const {
        for (const Played& p : played)
            if (p.event.clip.rfind(clipPrefix, 0) == 0) return p.event.channel;
        return -1;
    }
};

TEST_F(AudioMix, GunPhaseCuesStandOutOfTheMusicWithHeadroom) {
    run(130);
    ASSERT_TRUE(h.press("startGame"));
    run(30);
    ASSERT_TRUE(h.press("btnGuns"));
    const int gunFrom = frame;
    h.cues();
    run(static_cast<int>(kGunPhase * 60));

    int shots = 0;
    for (const std::string& c : h.cues()) shots += c == "shootAudio";
    std::map<std::string, int> shotTakes;
    for (const Played& p : played)
        if (p.frame >= gunFrom && p.event.clip.rfind("sfx_shoot", 0) == 0) ++shotTakes[p.event.clip];
    int heard = 0;
    for (auto& [take, n] : shotTakes) heard += n;
    EXPECT_GE(shots, 80) << "the gun fires every few frames";
    EXPECT_LE(heard, shots / 2 + 1) << "no shot restarts the cue before the last one has spoken";
    EXPECT_GE(heard, static_cast<int>(kGunPhase * 3)) << "the gun is still heard through its phase";
    EXPECT_EQ(shotTakes.size(), 3u) << "every take of the shot is used";

    const int music = channelOf("music_"), ambience = channelOf("amb_");
    ASSERT_GE(music, 0);
    ASSERT_GE(ambience, 0);
    std::vector<int> cueChannels;
    for (const Played& p : played)
        if (p.event.channel != music && p.event.channel != ambience &&
            std::find(cueChannels.begin(), cueChannels.end(), p.event.channel) == cueChannels.end())
            cueChannels.push_back(p.event.channel);

    const std::vector<float> bed = render(bank, played, frame, {music});
    std::vector<float> cues = render(bank, played, frame, cueChannels);
    cues.erase(cues.begin(), cues.begin() + static_cast<long>(static_cast<size_t>(gunFrom) * kRate / 60));
    const double musicDb = db(rms(bed, static_cast<size_t>(gunFrom) * kRate / 60, cues.size()));
    const double loudestCueDb = db(loudestWindow(cues));
    RecordProperty("music_db", std::to_string(musicDb));
    RecordProperty("loudest_cue_db", std::to_string(loudestCueDb));
    std::printf("gun phase: music %.1f dBFS, loudest 100 ms of cues %.1f dBFS (%+.1f dB), %d shots, %d heard\n",
                musicDb, loudestCueDb, loudestCueDb - musicDb, shots, heard);
    EXPECT_GE(loudestCueDb - musicDb, kHeadroomDb) << "the cues sit in the music instead of over it";
    EXPECT_LE(loudestCueDb - musicDb, kCeilingDb);
}

TEST_F(AudioMix, EveryCueAtItsChannelVolumeIsHeardOverEachSongWithoutBlasting) {
    auto& s = *soundManager::_instance.get();
    struct Cue {
        const char* name;
        void (soundManager::*op)();
    };
    const Cue cues[] = {{"btnClick", &soundManager::btnClick},         {"btnSkill", &soundManager::btnSkill},
                        {"shootAudio", &soundManager::shootAudio},     {"spinAudio", &soundManager::spinAudio},
                        {"gameoverAudio", &soundManager::gameoverAudio}, {"rewardPopAudio", &soundManager::rewardPopAudio},
                        {"errorPopAudio", &soundManager::errorPopAudio}, {"notifPopAudio", &soundManager::notifPopAudio},
                        {"coinsCollects", &soundManager::coinsCollects}, {"diamondCollects", &soundManager::diamondCollects},
                        {"jumpAudio", &soundManager::jumpAudio},       {"noEffectSound", &soundManager::noEffectSound},
                        {"AudioLoading", &soundManager::AudioLoading}};
    std::vector<double> songs;
    for (auto song : {&soundManager::MusicIntro, &soundManager::MusicMenu, &soundManager::MusicGameplay}) {
        (s.*song)();
        const RecordingAudio::Event e = h.audio.events.back();
        const std::vector<float>& whole = bank.clip(e.clip);
        ASSERT_FALSE(whole.empty()) << e.clip;
        songs.push_back(db(rms(whole, 0, whole.size()) * e.volume));
    }
    for (const Cue& c : cues) {
        SCOPED_TRACE(c.name);
        run(30);  // past every retrigger floor
        const size_t before = h.audio.events.size();
        (s.*c.op)();
        ASSERT_GT(h.audio.events.size(), before);
        const RecordingAudio::Event e = h.audio.events.back();
        std::vector<float> clip = bank.clip(e.clip);
        ASSERT_FALSE(clip.empty()) << e.clip;
        for (float& v : clip) v *= e.volume;
        const double loud = db(loudestWindow(clip));
        for (double song : songs) {
            EXPECT_GE(loud - song, kHeardDb) << e.clip << " at " << e.volume;
            EXPECT_LE(loud - song, kCeilingDb) << e.clip << " at " << e.volume;
        }
    }
}

}  // namespace
}  // namespace puka::test
