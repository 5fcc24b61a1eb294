// The three ways the application runs: a window, a headless loop, or a script.
#pragma once
#include "app/App.h"
#include "app/Stats.h"

namespace puka {

/// Whether a run is moving in the current frame (the --stats figures while playing).
bool runMoving(Engine& e);

/// The window lost the focus (or was minimised) or got it back, as the window loop and a
/// script's `focus` tell it: the game goes to the background and back, except that a replay
/// being watched pauses instead (every recorded frame must be played as it was).
void focusChanged(App& app, bool lost);

int runWindowed(App& app, Stats& stats);
int runHeadless(App& app, Stats& stats);
int runScript(App& app, Stats& stats);
/// Plays --replay FILE (windowed or headless) and reports its outcome (Replays.cpp).
int runReplay(App& app, Stats& stats);

}  // namespace puka
