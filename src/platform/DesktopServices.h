// The desktop implementations of the game's platform services, built together at boot: games
// service, rewarded video, local notifications, share sheet and store. Registers them with
// the engine and offers the hooks the script runner needs.
#pragma once
#include <string>

#include "engine/Object.h"
#include "platform/DesktopGamesService.h"
#include "platform/DesktopNotifications.h"
#include "platform/DesktopRewardedVideo.h"
#include "platform/DesktopServicePump.h"
#include "platform/DesktopShareSheet.h"
#include "platform/DesktopStorePurchase.h"

namespace puka {

class Engine;
class ServiceRegistry;

struct DesktopServicesConfig {
    std::string dataDir;   ///< games.db and notifications.db; empty = kept in memory
    std::string cacheDir;  ///< where shared pictures are written
    bool systemNotifications = false;  ///< notify-send when present (windowed sessions only)
    bool systemClipboard = false;      ///< the SDL clipboard (needs a window)
    std::string notificationIcon{};    ///< the icon file desktop notifications show
    /// Shows due notifications outside the game instead of notify-send (the browser's).
    DesktopNotifications::SystemNotifier notifier{};
};

class DesktopServices final {
public:
    DesktopServices(Engine& engine, const DesktopServicesConfig& config);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    /// Provides GamesService, RewardedVideo, LocalNotifications, ShareSheet and StorePurchase.
    void registerWith(ServiceRegistry& registry);

    // ---- script hooks ----
    /// `ads earn|skip|none`: outcome of the following rewarded videos; false for another word.
    bool setAdsOutcome(const std::string& word);
    [[nodiscard]] std::string notificationsText() const { return notifications.pendingText(); }
    [[nodiscard]] std::string leaderboardText() const { return games.reportedScores(); }
    [[nodiscard]] std::string achievementsText() const { return games.unlocked(); }

    DesktopGamesService games;
    DesktopRewardedVideo video;
    DesktopNotifications notifications;
    DesktopShareSheet share;
    DesktopStorePurchase store;

private:
    Weak<DesktopServicePump> pump_;
};

}  // namespace puka
