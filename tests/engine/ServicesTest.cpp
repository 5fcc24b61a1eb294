// Localization, settings, background scene loading and delayed activation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Localization.h"
#include "engine/Settings.h"
#include "support/Harness.h"

namespace puka::test {
namespace {

TEST(Log, AnHourOfLinesKeepsMemoryBoundedAndTheNewestLines) {
    // A run logs a line for every pickup and every frame of a cooldown: hundreds a minute.
    Log log;
    std::vector<std::string> written;
    // The sink sees each line as it is logged, so the file stays complete even when the log in
    // memory has dropped its oldest lines.
    log.fileSink = [&](const std::string& l) { written.push_back(l); };
    (void)log.takeNew();
    const int lines = 25000;
    for (int i = 0; i < lines; ++i) log.info("line " + std::to_string(i));
    EXPECT_EQ(written.size(), static_cast<std::size_t>(lines)) << "the file gets every line";
    // Memory is bounded by capacity, whatever number of lines has been logged.
    EXPECT_LE(log.lines().size(), log.capacity);
    auto fresh = log.takeNew();
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(fresh.back(), "line " + std::to_string(lines - 1));
    for (std::size_t i = 1; i < fresh.size(); ++i) ASSERT_EQ(fresh[i], "line " + std::to_string(lines - fresh.size() + i));
    log.info("after");
    // Taking the lines marks them as seen, so the second take returns only what was logged since.
    EXPECT_EQ(log.takeNew(), std::vector<std::string>{"after"});
}

TEST(Localization, MissingKeyReturnsTheKeyAndLogsOnce) {
    Log log;
    Localization loc;
    loc.setLog(&log);
    ASSERT_TRUE(loc.loadText("en", R"({"CLAIM": "CLAIM", "HELLO": "Hello"})", "en.json").ok());
    EXPECT_EQ(loc.get("HELLO"), "Hello");
    EXPECT_EQ(loc.get("NOPE"), "NOPE");
    EXPECT_EQ(loc.get("NOPE"), "NOPE");
    // The count covers the whole log: two lookups of the missing key give one line, and neither
    // the load nor the found key adds another.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(Localization, BrokenPhraseFileKeepsTheCurrentLanguage) {
    Localization loc;
    ASSERT_TRUE(loc.loadText("en", R"({"A": "a"})", "en.json").ok());
    struct Case {
        const char* text;
        const char* message;
    };
    // The cases fail at three stages: the text does not parse, its root is not an object, and a
    // value is not a text.
    const Case cases[] = {{"{", "not valid JSON"}, {"[1]", "expected an object"}, {R"({"A": 3})", "\"A\" is not a text"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = loc.loadText("id", c.text, "id.json");
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error().find("id.json"), std::string::npos);
        EXPECT_NE(s.error().find(c.message), std::string::npos) << s.error();
        // The old language and its phrases must both survive, so a new file may replace them only
        // after all of it has been accepted.
        EXPECT_EQ(loc.language(), "en");
        EXPECT_EQ(loc.get("A"), "a");
    }
    EXPECT_FALSE(loc.setLanguage("../../etc/passwd").ok()) << "a language is a name, never a path";
}

TEST(Localization, ShippedLanguagesHaveTheSameKeys) {
    Localization en, id;
    en.setDirectory(std::string(PUKA_TEST_ASSETS) + "/lang");
    id.setDirectory(std::string(PUKA_TEST_ASSETS) + "/lang");
    ASSERT_TRUE(en.setLanguage("en").ok());
    ASSERT_TRUE(id.setLanguage("id").ok());
    // The files are read directly because a lookup through Localization answers a missing key with
    // the key itself and would not list what is there. Comparing both ways finds a key that is
    // absent on either side.
    auto enKeys = nlohmann::json::parse(std::ifstream(std::string(PUKA_TEST_ASSETS) + "/lang/en.json"));
    auto idKeys = nlohmann::json::parse(std::ifstream(std::string(PUKA_TEST_ASSETS) + "/lang/id.json"));
    for (auto& [k, v] : enKeys.items()) EXPECT_TRUE(idKeys.contains(k)) << "Indonesian lacks " << k;
    for (auto& [k, v] : idKeys.items()) EXPECT_TRUE(enKeys.contains(k)) << "English lacks " << k;
}

TEST(Settings, OverlayReplacesKeysAndBrokenFilesNameThemselves) {
    Settings s;
    ASSERT_TRUE(s.loadText(R"({"redeemCode": "A", "adsEnabled": true})", "settings.json").ok());
    // The second file lays its keys over the first: redeemCode changes, and adsEnabled, which it
    // does not mention, stays.
    ASSERT_TRUE(s.loadText(R"({"redeemCode": "B"})", "test.json").ok());
    EXPECT_EQ(s.getString("redeemCode"), "B");
    EXPECT_TRUE(s.getBool("adsEnabled"));
    EXPECT_EQ(s.getString("adsEnabled", "x"), "x") << "a value of another type reads as absent";
    auto bad = s.loadText("[]", "broken.json");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("broken.json"), std::string::npos);
}

// With and without a thread of its own (the browser build has none), the load behaves the same:
// parsed in the background or at once, the switch waits for activation and a frame end.
class SceneLoading : public ::testing::TestWithParam<bool> {};

TEST_P(SceneLoading, BackgroundLoadReportsProgressAndSwitchesWhenAllowed) {
    // Each variant has its own directory, so runs side by side cannot overwrite or remove each
    // other's files.
    std::string dir = std::filesystem::temp_directory_path() /
                      (GetParam() ? "puka-async-assets-thread" : "puka-async-assets-inline");
    std::filesystem::create_directories(dir + "/scenes");
    // The stream is a temporary that closes at the end of this statement, so the scene is
    // completely on disk before the load begins.
    std::ofstream(dir + "/scenes/Next.json") << R"({"objects": [{"name": "Arrived"}]})";
    HarnessOptions o;
    o.assetsDir = dir;
    o.backgroundThread = GetParam();
    Harness g(std::move(o));
    ASSERT_TRUE(g.loadJson(R"({"objects": [{"name": "Here"}]})"));
    AsyncSceneLoad& load = g.engine().loadSceneAsync("Next");
    // This is set before any frame runs, so the switch cannot happen before the test allows it.
    load.allowSceneActivation = false;
    // Waiting here makes the result independent of the thread's speed. Being parsed is still not
    // enough to switch.
    g.engine().waitForBackgroundRead();
    ASSERT_TRUE(load.parsed);
    EXPECT_NE(g.object("Here"), nullptr) << "nothing switches before a frame end";
    g.step();
    // Progress stops at 0.9 for a scene that is parsed but not allowed in, and reaches 1 only with
    // the switch.
    EXPECT_FLOAT_EQ(load.progress(), 0.9f) << "held back before activation";
    EXPECT_NE(g.object("Here"), nullptr);
    load.allowSceneActivation = true;
    // Permission alone changes nothing; the switch comes at the end of this frame. The load object
    // is still read after it.
    g.step();
    EXPECT_TRUE(load.isDone);
    EXPECT_EQ(load.progress(), 1.0f);
    EXPECT_EQ(g.engine().sceneName(), "Next");
    EXPECT_NE(g.object("Arrived"), nullptr);
    EXPECT_EQ(g.object("Here"), nullptr);
    std::filesystem::remove_all(dir);
}

// The generator gives each variant a readable name in place of an index.
INSTANTIATE_TEST_SUITE_P(Loader, SceneLoading, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OwnThread" : "NoThreads"; });

}  // namespace
}  // namespace puka::test
