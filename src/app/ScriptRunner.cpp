// Scripted sessions: reading a script, running it line by line, and what the commands share
// (frames, presses, the window loop, the clock). The commands are in ScriptCommands.cpp, what
// `print` prints in ScriptPrint.cpp.
#include "app/ScriptRunner.h"

#include <ostream>
#include <sstream>

#include <SDL.h>

#include "app/ScriptWords.h"
#include "app/Signals.h"
#include "engine/Audio.h"
#include "engine/Query.h"
#include "engine/UI.h"
#include "replay/ReplayPlayer.h"

namespace puka {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// "+2h", "-30m", "+45s" -> seconds.
bool parseOffset(const std::string& s, double& seconds) {
    if (s.size() < 3 || (s[0] != '+' && s[0] != '-')) return false;
    char unit = s.back();
    long n = 0;
    if (!script::parseLong(s.substr(1, s.size() - 2), n) || n < 0) return false;
    double mult = unit == 'h' ? 3600 : unit == 'm' ? 60 : unit == 's' ? 1 : 0;
    if (mult == 0) return false;
    seconds = (s[0] == '-' ? -1.0 : 1.0) * static_cast<double>(n) * mult;
    return true;
}

}  // namespace

std::vector<ScriptLine> parseScript(const std::string& text) {
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        // Counted before any line is skipped, so the number in an error message is the line's
        // place in the script file, comments and blank lines included.
        ++n;
        // getline leaves the CR of a CRLF line ending in place; kept, it would end up in `rest`
        // and so in text values.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos || raw[start] == '#') continue;
        ScriptLine line;
        line.number = n;
        std::istringstream words(raw.substr(start));
        std::string w;
        while (words >> w) line.words.push_back(w);
        // A line of other blanks (form feed, vertical tab, a stray CR) has no command at all.
        if (line.words.empty() || line.words[0][0] == '#') continue;
        // `rest` keeps the line after its first word as written, while `words` loses the spacing.
        // For "type A.b  hi" it is "A.b  hi". Commands that take free text depend on it.
        std::size_t gap = raw.find_first_of(" \t", start);
        if (gap != std::string::npos) {
            std::size_t restStart = raw.find_first_not_of(" \t", gap);
            if (restStart != std::string::npos) line.rest = raw.substr(restStart);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Returns 2 at the first command that fails, leaving the others unrun, and 0 at the end of the
// script or after a quit.
int ScriptRunner::run(const std::vector<ScriptLine>& lines, std::ostream& err) {
    for (const auto& line : lines) {
        auto s = execute(line);
        // Flushed after each command, so what it printed is out before its error message or the
        // next command's work.
        out_.flush();
        if (!s) {
            err << "script line " << line.number << ": " << s.error() << "\n";
            return 2;
        }
        // A signal becomes an ordinary quit request, so the script stops after the current command
        // and the caller can still close down normally.
        if (quitSignal()) app_.engine->requestQuit();
        if (quit_ || app_.engine->quitRequested()) break;
    }
    return 0;
}

// Makes one frame, either of the game or of the watched replay. All frames of a script go through
// here, so the count, the guard and the signal test cover each of them.
void ScriptRunner::advanceFrame() {
    InputFrame in;
    // The exchange empties the queues, so a key or tap is seen by exactly one frame. Several `key`
    // lines before one `frames` arrive together in its first frame.
    in.keys = std::exchange(pendingKeys_, {});
    in.taps = std::exchange(pendingTaps_, {});
    ++frames_;
    if (ReplayPlayer* p = app_.player) {
        // A watch started by a button plays its recorded frames; the script's keys steer the viewer.
        p->beginRequested(*app_.engine);
        if (p->active()) p->tick(*app_.engine, in);
        else app_.engine->frame(kFrame, in);
    } else {
        app_.engine->frame(kFrame, in);
    }
    // The replay state is asked again here because the frame just made may have started or ended a
    // watch.
    guard_.afterFrame(*app_.engine, app_.player && app_.player->active());
    // Tested in every frame so that a long `frames` command ends early: its loop watches
    // quitRequested.
    if (quitSignal()) app_.engine->requestQuit();
}

// `from` is the index of the command word: 0 for "press X", 1 for "try press X". With `quiet`, a
// button that is missing or out of reach counts as success and nothing is tapped; a missing
// operation or a malformed argument still fails.
Status ScriptRunner::press(const std::vector<std::string>& w, std::size_t from, bool quiet) {
    Engine& e = *app_.engine;
    if (w.size() <= from + 1) return Status::failure("press needs an operation");
    const std::string& cmd = w[from];
    Button* b = nullptr;
    std::string what;
    if (cmd == "press") {
        int a = 0;
        bool hasArg = w.size() > from + 2;
        if (hasArg && !parseInt32(w[from + 2], a))
            return Status::failure("press: \"" + w[from + 2] + "\" is not a 32-bit whole number");
        // A null pointer stands for "no argument written", which keeps it apart from a written
        // argument of 0.
        b = reachableButton(e, w[from + 1], hasArg ? &a : nullptr);
        what = "operation " + w[from + 1] + (hasArg ? " " + w[from + 2] : "");
    } else {
        // The `tap` form names a field. The object it leads to must itself carry the Button, and
        // the button must be reachable as for `press`.
        auto v = queryField(e, w[from + 1]);
        if (!v) return quiet ? Ok{} : Status::failure(v.error());
        GameObject* o = objectOf(*v);
        Button* candidate = o ? o->getComponent<Button>() : nullptr;
        if (candidate && isReachable(e, *candidate)) b = candidate;
        what = w[from + 1];
    }
    if (!b) return quiet ? Status(Ok{}) : Status::failure("no shown, interactable button for " + what + " is reachable");
    tapOn(*b);
    return Ok{};
}

Status ScriptRunner::pressAny(const std::vector<std::string>& w) {
    // "press any N": the (N mod count)-th of the buttons a player could press now, in creation
    // order; nothing when none is. The buttons that end the program are left out, so a random
    // session plays on.
    long n = 0;
    if (!script::parseLong(w[2], n) || n < 0) return Status::failure("press any needs a number of 0 or more");
    Engine& e = *app_.engine;
    static const char* const kEndsProgram[] = {"exitGame", "privacyNo"};
    auto endsProgram = [](const Button& b) {
        for (const char* op : kEndsProgram)
            if (b.runs(op, nullptr)) return true;
        return false;
    };
    std::vector<Button*> reachable;
    for (auto* b : e.findObjectsOfType<Button>())
        if (!endsProgram(*b) && isReachable(e, *b)) reachable.push_back(b);
    if (reachable.empty()) return Ok{};
    tapOn(*reachable[static_cast<std::size_t>(n) % reachable.size()]);
    return Ok{};
}

void ScriptRunner::tapOn(const Button& b) {
    Vec2 at = b.gameObject().getComponent<RectTransform>()->screenRect().center();
    // Through the window's events, like a player's click or touch.
    if (window_) return touching_ ? pushTouch(at) : pushClick(at);
    // While a replay is watched a click reaches the viewer, as in the window, never the run it plays.
    if (watched()) pendingTaps_.push_back(at);
    else app_.engine->tap(at);
}

// Null when there is no player or it is not active. A replay that reached its end can still be
// active, which is why replayState asks done() separately.
const ReplayPlayer* ScriptRunner::watched() const { return app_.player && app_.player->active() ? app_.player : nullptr; }

std::string ScriptRunner::replayState() const {
    const ReplayPlayer* p = watched();
    if (!p) return "none";
    if (!p->done()) {
        std::string state = p->paused() ? "paused" : "playing";
        // A divergence can be reported before the end, as in "playing, " followed by its text.
        return p->divergence().empty() ? state : state + ", " + p->divergence();
    }
    if (p->matched()) return "over, as recorded";
    return "over, " + (p->divergence().empty() ? std::string("not at the recorded outcome") : p->divergence());
}

Status ScriptRunner::passes(const std::vector<std::string>& w) {
    constexpr long kMaxPassRate = 1000;  // passes a second; a display beyond this is a typo
    long rate = 0;
    if (w.size() == 2 && w[1] == "off") {
        window_.reset();
        return Ok{};
    }
    if (w.size() != 2 || !script::parseLong(w[1], rate) || rate < 1 || rate > kMaxPassRate)
        return Status::failure("passes needs a rate of 1 to 1000 a second, or off");
    if (!SDL_WasInit(SDL_INIT_EVENTS) && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        return Status::failure(std::string("passes: no event queue: ") + SDL_GetError());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    passSeconds_ = 1.0 / static_cast<double>(rate);
    window_ = std::make_unique<WindowLoop>(app_, windowStats_, [this] { return passClock_; });
    window_->mayWait = false;
    return Ok{};
}

void ScriptRunner::windowFrames(long n) {
    long target = window_->frames() + n;
    while (window_->frames() < target) {
        passClock_ += passSeconds_;
        if (!window_->pass()) {
            app_.engine->requestQuit();
            break;
        }
    }
    frames_ += window_->frames() - (target - n);
}

// Both commands need the scripted clock. `clock` takes an offset either way or a full date;
// `suspend` takes only an offset that is not negative.
Status ScriptRunner::moveClock(const std::string& arg, bool suspend) {
    FakeClock* clock = app_.scriptedClock;
    if (!clock) return Status::failure("the device clock is not scripted in this session");
    double secs = 0;
    if (suspend) {
        if (!parseOffset(arg, secs) || secs < 0) return Status::failure("suspend needs +Nh, +Nm or +Ns");
        // The clock moves between going away and coming back, so the game finds the time gone on
        // its return. If a replay is active, setAway pauses it and the return leaves it paused.
        setAway(app_, true);
        clock->advance(secs);
        setAway(app_, false);
        return Ok{};
    }
    if (parseOffset(arg, secs)) {
        clock->advance(secs);
        return Ok{};
    }
    auto t = parseClockText(arg);
    if (!t) return Status::failure("clock needs +Nh/+Nm/+Ns, -N… or YYYY-MM-DDTHH:MM:SS");
    clock->set(*t);
    return Ok{};
}

/// The clips the channels started since the last call (headless sessions record them), in order.
std::vector<std::string> ScriptRunner::takeSounds() {
    std::vector<std::string> clips;
    auto* recorded = dynamic_cast<RecordingAudio*>(&app_.engine->service<AudioBackend>());
    if (!recorded) return clips;
    for (; soundsSeen_ < recorded->events.size(); ++soundsSeen_)
        if (!recorded->events[soundsSeen_].clip.empty()) clips.push_back(recorded->events[soundsSeen_].clip);
    return clips;
}

}  // namespace puka
