/*
 * Builds the five services from one configuration and drives their recurring work from a single
 * pump object. Each frame the pump delivers due notifications, then lets the games and
 * notification stores retry refused writes. The pump calls back into this object, so the
 * destructor has to cut that link.
 */
#include "platform/DesktopServices.h"

#include "engine/Engine.h"
#include "services/GPGSIds.h"

namespace puka {

namespace {
// An empty folder must stay an empty path, which the services take as memory only; joining would
// give "/games.db".
std::string fileIn(const std::string& dir, const char* name) { return dir.empty() ? std::string() : dir + "/" + name; }
}  // namespace

DesktopServices::DesktopServices(Engine& engine, const DesktopServicesConfig& config)
    : games(engine, fileIn(config.dataDir, DesktopGamesService::kFileName)),
      video(engine),
      notifications(engine, fileIn(config.dataDir, DesktopNotifications::kFileName),
                    config.notifier              ? config.notifier
                    : config.systemNotifications ? DesktopNotifications::notifySend(config.notificationIcon)
                                                 : nullptr),
      share(config.cacheDir, config.systemClipboard ? DesktopShareSheet::systemClipboard() : nullptr, &engine),
      store(engine) {
    const Settings& s = engine.settings();
    games.setCatalog(s.getString("leaderboardID", GPGSIds::leaderboard_puka_leaderboard),
                     DesktopGamesService::defaultAchievements(s.getStringList("achievementIDs")));
    // A persistent object outside every scene, so due notifications show in any scene.
    GameObject& o = engine.createObject("DesktopServices");
    o.dontDestroyOnLoad();
    // Kept inactive until tick is set, so the pump does not wake half prepared.
    o.setActive(false);
    auto& pump = o.addComponent<DesktopServicePump>();
    pump.tick = [this] {
        notifications.deliverDue();
        games.retryWrites();
        notifications.retryWrites();
    };
    o.setActive(true);  // wakes the pump like an object shown at load
    pump_ = &pump;
}

DesktopServices::~DesktopServices() {
    // The engine may already have destroyed the pump, hence the check through the weak reference.
    if (auto* p = pump_.get()) p->tick = nullptr;
}

void DesktopServices::registerWith(ServiceRegistry& registry) {
    registry.provide<GamesService>(&games);
    registry.provide<RewardedVideo>(&video);
    registry.provide<LocalNotifications>(&notifications);
    registry.provide<ShareSheet>(&share);
    registry.provide<StorePurchase>(&store);
}

// An unknown word leaves the outcome chosen earlier in force.
bool DesktopServices::setAdsOutcome(const std::string& word) {
    auto fill = parseAdFill(word);
    if (!fill) return false;
    video.setScriptedOutcome(*fill);
    return true;
}

}  // namespace puka
