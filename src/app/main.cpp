// Puka: command line, boot, and the chosen run mode.
#include <iostream>

#include <malloc.h>

#include "app/App.h"
#include "app/BoardSubmit.h"
#include "app/Run.h"
#include "app/Signals.h"
#include "app/StartupError.h"
#include "app/Stats.h"
#include "app/Transfer.h"
#include "replay/ReplayRecorder.h"

int main(int argc, char** argv) {
    using namespace puka;
    // Pictures are rasterised on several threads, and each thread would keep an allocator arena
    // of its own at its peak size for the rest of the session; one arena keeps memory flat.
#ifdef M_ARENA_MAX  // glibc's; the browser build has one thread and one heap anyway
    mallopt(M_ARENA_MAX, 1);
#endif
    auto options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << "puka: " << options.error() << "\n" << usageText();
        return 2;
    }
    if (options->help) {
        std::cout << versionText() << ", an endless runner with a cat.\n" << usageText() << helpText();
        return 0;
    }
    if (options->version) {
        std::cout << versionText() << "\n";
        return 0;
    }
    if (!options->exportFile.empty() || !options->importFile.empty()) return transferSave(*options);
#ifndef __EMSCRIPTEN__
    if (!options->submitFile.empty()) return submitToBoard(*options);
#endif
    // Static: in the browser the frames run after main has handed its stack back to the page.
    static Stats stats;
    installQuitSignals();
    auto app = boot(*options);
    if (!app) {
        reportStartupError(*options, app.error());
        return 1;
    }
    App& a = **app;
    if (a.firstPictureAt) stats.pictureShown(*a.firstPictureAt);
    if (options->notifications) {
        std::cout << (a.hooks.notifications ? a.hooks.notifications() : "") << "\n";
        return 0;
    }
    for (auto& n : a.engine->service<Banners>().notices) {
        std::cerr << "puka: " << n << "\n";
        a.engine->service<Banners>().show(n, 10.0f);
    }
    if (!options->replay.empty()) {
        int code = runReplay(a, stats);
        if (options->stats) stats.print(std::cout);
        return code;
    }
    if (auto s = a.engine->loadSceneNow(options->firstScene); !s) {
        reportStartupError(*options, s.error());
        return 1;
    }
    int code = 0;
    if (!options->script.empty()) code = runScript(a, stats);
    else if (options->headless) code = runHeadless(a, stats);
    else code = runWindowed(a, stats);
    if (a.recorder) a.recorder->finish();  // a run the game quits in is kept as a run that was left
    for (auto& fn : a.atExit) fn();
    if (options->stats) stats.print(std::cout);
    return code;
}
