// Replays in the application: the library in the data folder, the recorder that watches every
// run, the player behind the watch buttons, and `puka --replay FILE`.
#include <cstdio>
#include <iostream>

#include "app/App.h"
#include "platform/MainLoop.h"
#include "app/Run.h"
#include "replay/ReplayLibrary.h"
#include "replay/ReplayMenu.h"
#include "services/OnlineBoardService.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"

namespace puka {

namespace {

constexpr int kDefaultCheckEvery = 60;  // frames between two state checks in a recording

std::string hex(std::uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

void printOutcome(std::ostream& out, const char* prefix, const RunOutcome& o) {
    out << prefix << "game_over = " << (o.gameOver ? "true" : "false") << "\n"
        << prefix << "time = " << o.time << "\n"
        << prefix << "coins = " << o.coins << "\n"
        << prefix << "diamonds = " << o.diamonds << "\n"
        << prefix << "hearts_lost = " << o.heartsLost << "\n"
        << prefix << "items_used = " << o.itemsUsed << "\n";
}

}  // namespace

void setAway(App& app, bool away) {
    // Coming back leaves a replay alone too: a replay may be away by its own recording (a run
    // a script played), and only the recording brings it back.
    if (app.player && app.player->active()) {
        if (away) app.player->pause();
        return;
    }
    if (!away && platformHoldsAway()) return;  // the page still keeps the game in the background
    app.engine->setSuspended(away);
}

void registerReplays(App& app) {
    Engine& e = *app.engine;
    app.replays = app.own(std::make_shared<ReplayLibrary>(app.dataDir));
    app.player = app.own(std::make_shared<ReplayPlayer>());
    e.services().provide<ReplayLibrary>(app.replays);
    e.services().provide<ReplayPlayer>(app.player);
    // A replay plays on a folder of its own and races nothing: the rival is set for the game.
    if (!app.options.ghost.empty() && app.options.replay.empty())
        if (auto s = ReplayMenu::raceFile(e, app.options.ghost); !s) std::cerr << "puka: " << s.error() << "\n";
    // A replay records nothing; `recordReplays: false` in the settings turns recording off (measuring).
    if (!app.options.replay.empty() || !e.settings().getBool("recordReplays", true)) return;
    auto every = static_cast<std::uint32_t>(std::max(1, e.settings().getInt("replayCheckEvery", kDefaultCheckEvery)));
    ReplayLibrary* library = app.replays;
    Engine* engine = &e;
    app.recorder = app.own(std::make_shared<ReplayRecorder>(
        [library, engine](Recording&& r) {
            bool best = library->beats(r);
            if (auto s = library->save(r); !s) engine->log().error(s.error());
            // A new best goes to the online board when the player shares runs there (queued as
            // a file now, sent by the board's own thread).
            if (auto* board = engine->services().find<OnlineBoardService>(); best && board) {
                configureFromSaved(*board, *engine);
                board->queueRun(encodeRecording(r));
            }
        },
        every));
    e.addObserver(app.recorder);  // the engine goes before the owned objects: never a freed observer
}

int runReplay(App& app, Stats& stats) {
    Engine& e = *app.engine;
    auto rec = readRecording(app.options.replay);
    if (!rec) {
        std::cerr << "puka: " << rec.error() << "\n";
        return 1;
    }
    RunOutcome recorded = rec->outcome;
    if (auto s = app.player->start(e, std::move(*rec), "Replay", false); !s) {
        std::cerr << "puka: cannot play " << app.options.replay << ": " << s.error() << "\n";
        return 1;
    }
    app.player->setSpeed(app.options.replaySpeed, true);
    // Nothing seeks in a headless replay without a script.
    app.player->setKeepMoments(!app.options.headless || !app.options.script.empty());
    int code = app.options.headless ? runHeadless(app, stats) : runWindowed(app, stats);
    ReplayPlayer& p = *app.player;
    printOutcome(std::cout, "replay.", p.outcome());
    std::cout << "replay.frames = " << p.recording().frames << "\n";
    if (app.options.stats)
        std::cout << "stats.replay_digest = " << hex(p.outcome().digest) << "\n"
                  << "stats.recorded_digest = " << hex(recorded.digest) << "\n";
    if (!p.done()) {
        std::cerr << "puka: the replay was left before its end\n";
        return code;
    }
    if (!p.divergence().empty()) {
        // A check in the middle that differs is a different run, whatever its end looks like.
        std::cerr << "puka: " << p.divergence() << "\n";
        return 3;
    }
    if (!p.matched()) {
        std::cerr << "puka: the replay did not come to the recorded outcome\n";
        return 3;
    }
    return code;
}

}  // namespace puka
