// Audio categories: one gain per category over its channels, under the master volume.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

// Checks that the volume heard on a channel is the clip's volume times its category's gain, first
// on the recording device alone and then through a scene file. A music gain of 0.25 turns 0.8 into
// 0.2, while the Ui channel stays at 0.5. The gain outlives a clip, so the next play on the
// channel starts with it applied.
TEST(AudioCategories, GainScalesOnlyItsOwnChannelsAndAppliesToSoundsAlreadyPlaying) {
    RecordingAudio a;
    int music = a.openChannel(AudioCategory::Music);
    int ui = a.openChannel(AudioCategory::Ui);
    a.play(music, "m", true, 0.8f);
    a.play(ui, "u", false, 0.5f);
    a.setCategoryGain(AudioCategory::Music, 0.25f);
    EXPECT_FLOAT_EQ(a.channelVolume(music), 0.2f) << "a playing track follows its slider at once";
    EXPECT_FLOAT_EQ(a.channelVolume(ui), 0.5f);
    a.play(music, "m2", true, 0.8f);
    EXPECT_FLOAT_EQ(a.events.back().volume, 0.2f) << "the next clip starts at the gained volume";
    EXPECT_EQ(a.masterVolume(), 1.0f) << "the mute switch is a separate layer";
}

TEST(AudioCategories, GainsAreClampedAndUnknownChannelsAreSilent) {
    struct Case {
        float gain;
        float heard;
    };
    // The clip plays at volume 1, so what is heard equals the clamped gain: -1 gives 0 and 7 gives
    // 1.
    const Case cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {7.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gain);
        RecordingAudio a;
        int ch = a.openChannel(AudioCategory::Effects);
        a.setCategoryGain(AudioCategory::Effects, c.gain);
        a.play(ch, "x", false, 1.0f);
        EXPECT_FLOAT_EQ(a.channelVolume(ch), c.heard);
        // Only one channel is open, so ch + 5 names none; asking about it yields silence and no
        // category instead of failing.
        EXPECT_EQ(a.channelVolume(ch + 5), 0.0f);
        EXPECT_FALSE(a.channelCategory(ch + 5).has_value());
    }
}

TEST(AudioCategories, SceneFilesNameTheCategoryAndABadNameIsALoadError) {
    Harness h;
    ASSERT_TRUE(h.loadJson(R"({"objects": [{"name": "M", "components": [
        {"type": "AudioChannel", "category": "ambience", "clip": "amb"}]}]})"));
    auto* ch = h.engine().find("M")->getComponent<AudioChannel>();
    ch->play();
    // The category written in the scene file must have reached the audio device, not just the
    // component.
    EXPECT_EQ(h.audio.channelCategory(ch->channel()), AudioCategory::Ambience);

    auto bad = h.engine().loadSceneJson(nlohmann::json::parse(R"({"objects": [{"name": "M", "components": [
        {"type": "AudioChannel", "category": "loud"}]}]})"), "Bad");
    // Stops here if the scene loads, since the error text is read next.
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("category"), std::string::npos) << bad.error();
}

}  // namespace
}  // namespace puka::test
