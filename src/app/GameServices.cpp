// Desktop implementations of the game's platform services, registered at boot. Each service
// adds its lines below; scripts reach them through the hooks.
#include "app/App.h"
#include "platform/DesktopIdentity.h"
#include "platform/DesktopServices.h"
#ifdef __EMSCRIPTEN__
#include "platform/WebHttpClient.h"
#include "platform/WebNotifier.h"
#include "platform/WebPage.h"
#include "platform/WebShareSheet.h"
#else
#include "platform/CurlHttpClient.h"
#include "platform/OnlineBoard.h"
#include "platform/UserScheduler.h"
#endif
#include "profile/Profile.h"
#include "services/soundManager.h"

namespace puka {

namespace {

#ifndef __EMSCRIPTEN__
// Reminders while the game is closed: the desktop's scheduler shows them when it is there
// (a windowed game), its recording double in scripted sessions; the game takes its timers back
// at start, since it shows reminders itself while it runs.
void registerReminderHandover(App& app, DesktopServices& services) {
    std::shared_ptr<UserScheduler> scheduler;
    if (!app.options.script.empty()) scheduler = std::make_shared<FileUserScheduler>(app.dataDir + "/scheduler-double.txt");
    else if (!app.options.headless) scheduler = std::make_shared<SystemdUserScheduler>();
    if (!scheduler) return;
    app.own(scheduler);
    std::string notifier = app.options.script.empty() ? findOnPath("notify-send") : "notify-send";
    auto* handover =
        app.own(std::make_shared<ReminderHandover>(*scheduler, app.dataDir, notifier, iconPath(app.engine->assetsDir())));
    if (int n = handover->takeBack()) app.engine->log().info("took back " + std::to_string(n) + " reminder timers");
    Engine* e = app.engine.get();
    app.atExit.push_back([e, handover, &services] {
        if (!switchedOn(e->prefs(), keys::kDesktopReminders)) return;
        std::vector<std::pair<DateTime, std::pair<std::string, std::string>>> due;
        for (const auto& p : services.notifications.pending())
            if (auto at = parseClockText(p.dueText)) due.push_back({*at, {p.request.title, p.request.message}});
        int n = handover->handOver(due, e->service<DeviceClock>().now());
        if (n) e->log().info("handed " + std::to_string(n) + " reminders to the desktop's scheduler");
    });
    if (auto* file = dynamic_cast<FileUserScheduler*>(scheduler.get())) {
        app.hooks.timers = [file] {
            std::string out;
            for (const auto& l : file->lines()) out += (out.empty() ? "" : "; ") + l;
            return out.empty() ? std::string("<none>") : out;
        };
    }
}
#endif

}  // namespace

void registerGameServices(App& app) {
    // Games service, rewarded video, notifications, share sheet and store. A session without
    // a window (headless or scripted) never reaches the desktop: no notify-send, no clipboard.
    bool desktop = !app.options.headless && app.options.script.empty();
    DesktopServicesConfig config{app.dataDir, app.cacheDir, desktop, desktop, iconPath(app.engine->assetsDir())};
#ifdef __EMSCRIPTEN__
    // In the browser: reminders through its notifications when allowed, else the in-game banner.
    config.notifier = webNotifier();
#endif
    auto* services = app.own(std::make_shared<DesktopServices>(*app.engine, config));
    services->registerWith(app.engine->services());
#ifdef __EMSCRIPTEN__
    // The screenshot goes to the browser's share sheet or is downloaded.
    app.engine->services().provide<ShareSheet>(app.own(std::make_shared<WebShareSheet>(app.cacheDir)));
    // The page's sound switch is the game's own: the same flag, the same volume, the same icons.
    Engine* e = app.engine.get();
    webSetSoundSwitch(
        [e] {
            soundManager* s = soundManager::_instance.get();
            return s ? s->dataSound != 0 : e->prefs().getInt(keys::kSound, 0) != 0;
        },
        [e](bool muted) {
            if (soundManager* s = soundManager::_instance.get()) {
                if ((s->dataSound != 0) != muted) s->toggleMute();
                return;
            }
            e->prefs().setInt(keys::kSound, muted ? 1 : 0);  // read by the sound object when it starts
            e->service<AudioBackend>().setMasterVolume(muted ? 0.0f : 1.0f);
        });
#endif
    if (!app.options.script.empty()) services->setAdsOutcome("earn");  // scripts: videos end at once, earned
    app.hooks.adsOutcome = [services](const std::string& word) { services->setAdsOutcome(word); };
    app.hooks.notifications = [services] { return services->notificationsText(); };
    app.hooks.leaderboard = [services] { return services->leaderboardText(); };
    app.hooks.achievements = [services] { return services->achievementsText(); };
#ifndef __EMSCRIPTEN__
    registerReminderHandover(app, *services);
#endif
    // The world clock's HTTP GET; polled once per frame, never blocking it.
#ifdef __EMSCRIPTEN__
    auto* http = app.own(std::make_shared<WebHttpClient>());
#else
    auto* http = app.own(std::make_shared<CurlHttpClient>());
#endif
    app.engine->services().provide<HttpClient>(http);
#ifndef __EMSCRIPTEN__
    // The online board, when the settings name one; a replay played for its own sake sends nothing.
    if (app.options.replay.empty()) {
        auto* board = app.own(std::make_shared<OnlineBoard>(app.dataDir));
        configureFromSaved(*board, *app.engine);
        app.engine->services().provide<OnlineBoardService>(board);
    }
#endif
}

}  // namespace puka
