// The real "Menu" scene for tests, with recording doubles behind the games service, the
// rewarded video and the store. The time-based reward objects (which open their own panels
// and refill energy and hearts as the clock moves) and templates that have not landed yet
// are replaced by stand-ins of the same name, so the menu's own rules are what is tested.
#pragma once
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "menu/MenuController.h"
#include "platform/RecordingGamesService.h"
#include "platform/RecordingRewardedVideo.h"
#include "platform/RecordingStorePurchase.h"
#include "profile/Profile.h"
#include "support/Harness.h"

namespace puka::test {

constexpr double kPastLoading = 2.1;  // s: the loading panel hides 2 s after the scene starts

inline nlohmann::json standIn(const std::string& tmpl) {
    if (tmpl == "PlayGames") return {{"name", tmpl}, {"components", {{{"type", "playGamesController"}}}}};
    if (tmpl == "Ads") return {{"name", tmpl}, {"components", {{{"type", "AdsSettings"}}}}};
    if (tmpl == "SoundManager") return {{"name", tmpl}, {"components", {{{"type", "soundManager"}}}}};
    return {{"name", tmpl}, {"active", false}, {"components", {{{"type", "Panel"}}}}};
}

/// Menu.json with stand-ins for the time-based reward objects and for missing templates;
/// `keepTimed` keeps the real time-based reward objects.
inline std::string menuSceneJson(bool keepTimed = false) {
    static const std::set<std::string> timed = {"DailyRewards", "TimedRewards", "DailyRewardsPanel", "TimedRewardsPanel",
                                                "EnergyHeartTimers"};
    std::string dir = PUKA_TEST_ASSETS;
    std::ifstream in(dir + "/scenes/Menu.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto scene = nlohmann::json::parse(ss.str(), nullptr, false);
    if (scene.is_discarded()) return "{}";
    for (auto& o : scene["objects"]) {
        if (!o.contains("template")) continue;
        std::string t = o["template"].get<std::string>();
        bool missing = !std::filesystem::exists(dir + "/templates/" + t + ".json");
        if (missing || (!keepTimed && timed.count(t))) o = standIn(t);
    }
    return scene.dump();
}

class MenuScene {
public:
    explicit MenuScene(HarnessOptions options = {}) : h(std::move(options)) {
        h.engine().services().provide<GamesService>(&games);
        h.engine().services().provide<RewardedVideo>(&video);
        h.engine().services().provide<StorePurchase>(&store);
    }

    /// Loads the menu and waits until its loading panel has gone; clears cues and log.
    bool open(bool keepTimed = false) {
        if (!h.loadJson(menuSceneJson(keepTimed), "Menu")) return false;
        h.seconds(kPastLoading);
        menu = h.find<MenuController>();
        h.cues();
        h.log();
        return menu != nullptr;
    }

    [[nodiscard]] int pref(const std::string& key, int fallback = -999) { return h.prefs().getInt(key, fallback); }
    [[nodiscard]] bool shown(GameObject* o) const { return o && o->activeInHierarchy(); }
    [[nodiscard]] bool shown(const std::string& path) const { return shown(h.object(path)); }

    Harness h;
    RecordingGamesService games;
    RecordingRewardedVideo video;
    RecordingStorePurchase store;
    MenuController* menu = nullptr;
};

}  // namespace puka::test
