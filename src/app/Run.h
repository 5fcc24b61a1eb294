// The three ways the application runs: a window, a headless loop, or a script.
#pragma once
#include "app/App.h"
#include "app/Stats.h"

namespace puka {

/// Whether a run is moving in the current frame (the --stats figures while playing).
bool runMoving(Engine& e);

int runWindowed(App& app, Stats& stats);
int runHeadless(App& app, Stats& stats);
int runScript(App& app, Stats& stats);
/// Plays --replay FILE (windowed or headless) and reports its outcome (Replays.cpp).
int runReplay(App& app, Stats& stats);

}  // namespace puka
