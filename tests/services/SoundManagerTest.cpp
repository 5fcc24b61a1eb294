// The sound object: one live instance, channels cut their own clip, mute from "SOUND".
#include <gtest/gtest.h>

#include "profile/Profile.h"
#include "services/soundManager.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

// The tests load a scene that holds just the sound object and read the outcome from the harness's
// audio backend, the stored preferences and the cue log. Preferences are written before the scene
// loads, and a frame is stepped before the volume they lead to is checked. The object is then
// reached through its static instance.
constexpr const char* kScene = R"({"objects": [{"template": "SoundManager"}]})";

TEST(SoundManager, FirstCopySurvivesLaterCopyDestroysItself) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kScene, "First"));
    soundManager* first = soundManager::_instance.get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(h.loadJson(kScene, "Second"));
    // A frame passes before the count, so that the second copy's removal has taken effect.
    h.step();
    EXPECT_EQ(soundManager::_instance.get(), first);
    EXPECT_EQ(h.engine().findObjectsOfType<soundManager>().size(), 1u);
}

TEST(SoundManager, MuteFlagFromStoreSetsMasterVolume) {
    struct Case {
        std::optional<int> stored;
        float volume;
    };
    // Any stored value but zero mutes, as 7 shows, and a missing key leaves the sound on.
    const Case cases[] = {{std::nullopt, 1.0f}, {0, 1.0f}, {1, 0.0f}, {7, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? *c.stored : -1);
        Harness h;
        if (c.stored) h.prefs().setInt("SOUND", *c.stored);
        ASSERT_TRUE(h.loadJson(kScene));
        h.step();
        EXPECT_EQ(h.audio.masterVolume(), c.volume);
    }
}

TEST(SoundManager, ToggleStoresZeroOrOneAndFlipsVolume) {
    Harness h;
    // 7 counts as muted, so the first toggle unmutes and stores 0, and the second stores 1; the
    // odd value does not come back.
    h.prefs().setInt("SOUND", 7);
    ASSERT_TRUE(h.loadJson(kScene));
    h.step();
    soundManager::_instance->toggleMute();
    EXPECT_EQ(h.prefs().getInt("SOUND", -1), 0);
    EXPECT_EQ(h.audio.masterVolume(), 1.0f);
    soundManager::_instance->toggleMute();
    EXPECT_EQ(h.prefs().getInt("SOUND", -1), 1);
    EXPECT_EQ(h.audio.masterVolume(), 0.0f);
}

TEST(SoundManager, CuesOnOneChannelCutEachOtherOthersOverlap) {
    Harness h;
    ASSERT_TRUE(h.loadJson(kScene));
    h.step();
    auto& s = *soundManager::_instance.get();
    s.btnClick();
    s.errorPopAudio();
    s.coinsCollects();
    ASSERT_EQ(h.audio.events.size(), 3u);
    EXPECT_EQ(h.audio.events[0].channel, h.audio.events[1].channel) << "click and error share the effects channel";
    EXPECT_EQ(h.audio.events[1].clip, "sfx_error");
    EXPECT_NE(h.audio.events[2].channel, h.audio.events[1].channel);
    // The cue log holds the names of the methods called, not of the clips: errorPopAudio here is
    // sfx_error above.
    EXPECT_EQ(h.cues(), (std::vector<std::string>{"btnClick", "errorPopAudio", "coinsCollects"}));
}

TEST(SoundManager, SavedVolumesSetEachChannelsGainAndMuteStaysTheMasterSwitch) {
    Harness h;
    h.prefs().setInt("VolMusic", 50);
    h.prefs().setInt("VolAmbience", 0);
    h.prefs().setInt("VolEffects", 20);
    h.prefs().setInt("SOUND", 1);
    ASSERT_TRUE(h.loadJson(kScene));
    h.step();
    auto& s = *soundManager::_instance.get();
    s.MusicMenu();
    s.backSoundeffect();
    s.btnClick();
    s.jumpAudio();
    // Channel volumes of the template: music 0.28, ambience 0.25, interface 0.7, jump 0.55.
    ASSERT_EQ(h.audio.events.size(), 4u);
    // The gain is the template's volume times the saved percentage: 0.28 * 50 / 100 = 0.14.
    EXPECT_FLOAT_EQ(h.audio.events[0].volume, 0.14f);
    EXPECT_FLOAT_EQ(h.audio.events[1].volume, 0.0f);
    EXPECT_FLOAT_EQ(h.audio.events[2].volume, 0.14f) << "interface sounds follow the effects volume";
    // The jump channel follows the effects volume too: 0.55 * 20 / 100 = 0.11.
    EXPECT_FLOAT_EQ(h.audio.events[3].volume, 0.11f);
    // Muting acts on the master volume alone, so the channels above keep their own gains
    // meanwhile.
    EXPECT_EQ(h.audio.masterVolume(), 0.0f);
    s.toggleMute();
    EXPECT_EQ(h.audio.masterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(h.audio.channelVolume(h.audio.events[0].channel), 0.14f) << "unmuting keeps the levels";

    // Sets the profile value directly and applies it to the existing channel: at 100 percent the
    // music is back at the template's 0.28.
    Profile::volMusic = 100;
    soundManager::applyVolumes(h.audio);
    EXPECT_FLOAT_EQ(h.audio.channelVolume(h.audio.events[0].channel), 0.28f);
}

TEST(SoundManager, CueWithoutASoundObjectIsIgnored) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": []})"));
    // cue() is static and takes the method to call, so callers need not check for an instance
    // first.
    soundManager::cue(&soundManager::btnClick);
    EXPECT_TRUE(h.audio.events.empty());
}

}  // namespace
}  // namespace puka::test
