// Scripted sessions: one command a line, run against the application, output on stdout.
#pragma once
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/SessionGuard.h"
#include "app/Stats.h"
#include "app/WindowLoop.h"

namespace puka {

struct ScriptLine {
    int number = 0;
    std::vector<std::string> words;
    std::string rest;  // text after the first word, as written
};

/// Splits a script into commands (comments and blank lines dropped).
std::vector<ScriptLine> parseScript(const std::string& text);

/// The taps and keys that reached the game's frames, counted as each frame ends.
class InputTally final : public EngineObserver {
public:
    void frameEnded(Engine& e) override {
        taps += static_cast<long>(e.input().taps.size());
        keys += static_cast<long>(e.input().keys.size());
    }
    long taps = 0, keys = 0;
};

class ScriptRunner {
public:
    ScriptRunner(App& app, std::ostream& out) : app_(app), out_(out) { app_.engine->addObserver(&tally_); }
    ~ScriptRunner() { app_.engine->removeObserver(&tally_); }
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;
    /// Runs every line; returns the process exit code (0, or 2 naming the failing line).
    int run(const std::vector<ScriptLine>& lines, std::ostream& err);
    /// One frame of exactly 1/60 s with the pending input.
    void advanceFrame();
    /// Frames run so far.
    [[nodiscard]] long framesRun() const { return frames_; }
    /// At most this many frames in all (-1: no limit); a command asking for more fails.
    long frameBudget = -1;
    /// False: `screenshot` fails instead of writing (a script of unknown origin).
    bool writesFiles = true;

private:
    // The command table and the print table: each command and each subject one function.
    friend struct ScriptCommands;
    friend struct ScriptPrints;
    /// Runs the command the line starts with, found in the command table.
    Status execute(const ScriptLine& line);
    Status press(const std::vector<std::string>& words, std::size_t from, bool quiet);
    Status pressAny(const std::vector<std::string>& words);
    /// Clicks the middle of `b` now (the next frame's click while a replay is watched).
    void tapOn(const Button& b);
    Status print(const ScriptLine& line);
    /// The replay being watched, if one is.
    [[nodiscard]] const ReplayPlayer* watched() const;
    /// How the replay being watched goes, for `print replay`.
    [[nodiscard]] std::string replayState() const;
    Status moveClock(const std::string& arg, bool suspend);
    /// "passes RATE": from here on frames come from the window loop, playing RATE passes a
    /// second on a clock of the passes; "passes off" goes back to plain frames.
    Status passes(const std::vector<std::string>& words);
    /// At least `n` more frames through the window loop.
    void windowFrames(long n);
    std::vector<std::string> takeSounds();
    App& app_;
    std::ostream& out_;
    SessionGuard guard_;
    std::vector<std::string> pendingKeys_;  // keys that go down in the next frame
    std::vector<Vec2> pendingTaps_;
    bool quit_ = false;
    long frames_ = 0;
    std::size_t soundsSeen_ = 0;
    InputTally tally_;
    // The window loop a script plays (null: plain frames), with its own figures and its clock.
    std::unique_ptr<WindowLoop> window_;
    Stats windowStats_;
    double passSeconds_ = 0, passClock_ = 0;
    bool touching_ = false;  // the button a press finds is touched, not clicked
};

}  // namespace puka
