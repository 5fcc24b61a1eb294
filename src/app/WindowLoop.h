// The window's frame loop, one pass at a time: a pass takes the window's events and plays the
// game frames of exactly 1/60 s that real time owes. What the player did in a pass that owes no
// frame (a 120 Hz display passes twice a frame) waits, in order, for the next frame that runs.
#pragma once
#include <functional>

#include "app/App.h"
#include "app/Autoplay.h"
#include "app/FramePacer.h"
#include "app/Stats.h"

union SDL_Event;

namespace puka {

class WindowLoop {
public:
    /// Seconds on a steady clock; the window reads the real one, a script a clock of its passes.
    using Clock = std::function<double()>;
    static double steadySeconds();

    WindowLoop(App& app, Stats& stats, Clock clock = steadySeconds);
    /// One pass: events, the frames due, pacing. False when the loop is to end.
    bool pass();
    /// Sleep after each pass down to the scene's frame rate where nothing else paces the
    /// frames (a software renderer); always false where the display or the page paces them,
    /// and under a script's pass clock.
    bool paceBySleeping = false;
    /// False under a script's pass clock: a pass never sleeps nor waits for events.
    bool mayWait = true;
    /// Game frames played so far.
    [[nodiscard]] long frames() const { return frames_; }

private:
    /// Where the mouse is and whether its button is down; it outlives each frame's input.
    struct Pointer {
        std::optional<Vec2> at;
        bool held = false;
    };
    void handle(const SDL_Event& ev);
    void handleMouse(const SDL_Event& ev);
    /// True while nothing runs: the window is away and no replay plays on by its recording.
    [[nodiscard]] bool away() const;
    /// Plays `due` frames; the waiting input goes with the first.
    void playFrames(int due);

    App& app_;
    Stats& stats_;
    Clock clock_;
    Autoplay pilot_;
    FramePacer pacer_;
    double last_;
    double owed_ = 0;  // real time not yet played, s
    long frames_ = 0;
    int hold_;
    bool drawEveryFrame_;
    bool quit_ = false;
    Pointer pointer_;
    InputFrame waiting_;  // keys, taps, text and wheel since the last frame that ran
};

/// A script playing the window loop puts the events a player would make on the window's queue:
/// a left click, a touch tap (its finger events and the mouse events SDL makes of them), a key
/// or gamepad button going down ("Space", "P", "pad:a"). False for a name that is neither.
void pushClick(Vec2 at);
void pushTouch(Vec2 at);
bool pushKey(const std::string& name);

/// A frame the pilot decides on (with --autoplay), timed apart from the game's own frame.
InputFrame pilotInput(App& app, Autoplay& pilot, Stats& stats);
/// One live frame of 1/60 s with `in`, timed for the stats.
void timedFrame(Engine& e, Stats& stats, const InputFrame& in);
/// One pass of the replay viewer, its recorded frames counted like live ones (a pass plays
/// none while paused, up to its speed otherwise).
void timedReplayPass(Engine& e, Stats& stats, ReplayPlayer& player, const InputFrame& live);
/// The pilot, set up from the settings and the seed.
Autoplay makePilot(App& app);

}  // namespace puka
