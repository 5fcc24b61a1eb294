// Desktop implementations of the game's platform services, registered at boot. Each service
// adds its lines below; scripts reach them through the hooks.
#include "app/App.h"
#include "platform/DesktopServices.h"
#ifdef __EMSCRIPTEN__
#include "platform/WebHttpClient.h"
#include "platform/WebNotifier.h"
#include "platform/WebShareSheet.h"
#else
#include "platform/CurlHttpClient.h"
#endif

namespace puka {

void registerGameServices(App& app) {
    // Games service, rewarded video, notifications, share sheet and store. A session without
    // a window (headless or scripted) never reaches the desktop: no notify-send, no clipboard.
    bool desktop = !app.options.headless && app.options.script.empty();
    DesktopServicesConfig config{app.dataDir, app.cacheDir, desktop, desktop};
#ifdef __EMSCRIPTEN__
    // In the browser: reminders through its notifications when allowed, else the in-game banner.
    config.notifier = webNotifier();
#endif
    auto* services = app.own(std::make_shared<DesktopServices>(*app.engine, config));
    services->registerWith(app.engine->services());
#ifdef __EMSCRIPTEN__
    // The screenshot goes to the browser's share sheet or is downloaded.
    app.engine->services().provide<ShareSheet>(app.own(std::make_shared<WebShareSheet>(app.cacheDir)));
#endif
    if (!app.options.script.empty()) services->setAdsOutcome("earn");  // scripts: videos end at once, earned
    app.hooks.adsOutcome = [services](const std::string& word) { services->setAdsOutcome(word); };
    app.hooks.notifications = [services] { return services->notificationsText(); };
    app.hooks.leaderboard = [services] { return services->leaderboardText(); };
    app.hooks.achievements = [services] { return services->achievementsText(); };
    // The world clock's HTTP GET; polled once per frame, never blocking it.
#ifdef __EMSCRIPTEN__
    auto* http = app.own(std::make_shared<WebHttpClient>());
#else
    auto* http = app.own(std::make_shared<CurlHttpClient>());
#endif
    app.engine->services().provide<HttpClient>(http);
}

}  // namespace puka
