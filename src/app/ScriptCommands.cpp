// The script commands: one function each, found by name in one table.
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/ScriptRunner.h"
#include "app/ScriptWords.h"
#include "engine/Query.h"
#include "engine/UI.h"
#include "replay/ReplayMenu.h"
#include "replay/ReplayPlayer.h"
#include "services/OnlineBoardService.h"

namespace puka {

namespace {

using script::kMaxFramesPerCommand;

/// The text after the first `n` words, as written (a text value may hold spaces).
std::string afterWords(const std::string& text, int n) {
    std::size_t i = 0;
    for (int k = 0; k < n; ++k) {
        i = text.find_first_not_of(" \t", i);
        i = i == std::string::npos ? i : text.find_first_of(" \t", i);
        if (i == std::string::npos) return "";
    }
    std::size_t start = text.find_first_not_of(" \t", i);
    return start == std::string::npos ? "" : text.substr(start);
}

/// The platform's name of a key written in a script: "space" is "Space", "esc" is "Escape",
/// a single letter is upper case; gamepad buttons ("pad:a") and other names stay as written.
std::string keyName(const std::string& w) {
    static const std::pair<const char*, const char*> aliases[] = {
        {"space", "Space"}, {"escape", "Escape"}, {"esc", "Escape"}, {"enter", "Return"}, {"return", "Return"},
        {"up", "Up"},       {"down", "Down"},     {"left", "Left"},  {"right", "Right"},  {"tab", "Tab"}};
    for (auto& [from, to] : aliases)
        if (w == from) return to;
    if (w.size() == 1) return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(w[0]))));
    return w;
}

}  // namespace

/// Each command a script line can start with, and the table `execute` looks them up in.
struct ScriptCommands {
    using Run = Status (*)(ScriptRunner&, const ScriptLine&);
    struct Command {
        const char* name;
        Run run;
    };
    static const Command kCommands[];

    static Engine& engine(ScriptRunner& s) { return *s.app_.engine; }

    static Status load(ScriptRunner& s, const ScriptLine& line) {
        if (line.words.size() != 2) return Status::failure("load needs a scene name");
        return engine(s).loadSceneNow(line.words[1]);
    }

    /// "frames N", "seconds S": N frames of 1/60 s, or ceil(S × 60).
    static Status frames(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        const std::string& cmd = w[0];
        long n = 0;
        if (w.size() != 2) return Status::failure(cmd + " needs a number");
        if (cmd == "frames" && !script::parseLong(w[1], n)) return Status::failure("frames: \"" + w[1] + "\" is not a number");
        if (cmd == "seconds") {
            char* end = nullptr;
            double secs = std::strtod(w[1].c_str(), &end);
            if (*end || !(secs >= 0)) return Status::failure("seconds: \"" + w[1] + "\" is not a number");
            if (secs * 60 > static_cast<double>(kMaxFramesPerCommand)) return Status::failure("frame count out of range");
            n = static_cast<long>(std::ceil(secs * 60 - 1e-9));
        }
        if (n < 0 || n > kMaxFramesPerCommand) return Status::failure("frame count out of range");
        if (s.frameBudget >= 0 && n > s.frameBudget - s.frames_) return Status::failure("the session's frame budget is spent");
        if (s.window_) s.windowFrames(n);
        else
            for (long i = 0; i < n && !engine(s).quitRequested(); ++i) s.advanceFrame();
        return Ok{};
    }

    static Status press(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        if (w.size() == 3 && w[1] == "any") return s.pressAny(w);
        return s.press(w, 0, false);
    }

    static Status check(ScriptRunner& s, const ScriptLine& line) {
        if (line.words.size() != 1) return Status::failure("check takes no argument");
        auto c = s.guard_.check(engine(s), s.app_.player && s.app_.player->active());
        return c ? c : Status::failure("check: " + c.error());
    }

    static Status tryPress(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        if (w.size() < 3 || (w[1] != "press" && w[1] != "tap")) return Status::failure("try needs press or tap");
        return s.press(w, 1, true);
    }

    /// The viewer's controls, for a watch begun by a button (it begins before the next frame).
    static Status replay(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        Engine& e = engine(s);
        ReplayPlayer* p = s.app_.player;
        if (p) p->beginRequested(e);
        if (!p || !p->active()) return Status::failure("replay: no replay is playing");
        long n = 0;
        if (w.size() == 3 && w[1] == "speed" && script::parseLong(w[2], n) && (n == 1 || n == 2 || n == 4)) {
            p->setSpeed(static_cast<int>(n));
        } else if (w.size() == 2 && w[1] == "pause") {
            p->togglePause(e);
        } else if (w.size() == 2 && w[1] == "leave") {
            p->stop(e);
        } else {
            return Status::failure("replay knows: speed 1|2|4, pause, leave");
        }
        return Ok{};
    }

    static Status key(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        if (w.size() != 2) return Status::failure("key needs a key name (space, escape, enter, up, P, pad:a, …)");
        if (!s.window_) s.pendingKeys_.push_back(keyName(w[1]));
        else if (!pushKey(keyName(w[1]))) return Status::failure("key: \"" + w[1] + "\" is no key the window knows");
        return Ok{};
    }

    /// "wait board SECONDS": until the online board's thread has nothing left to do (the
    /// network is on its own clock, not the frames'), for at most SECONDS of real time.
    static Status wait(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        double limit = 0;
        if (w.size() != 3 || w[1] != "board" || !script::parseNumber(w[2], limit) || limit < 0 || limit > 120)
            return Status::failure("wait needs board and a number of seconds up to 120");
        auto* board = engine(s).services().find<OnlineBoardService>();
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (board && !board->idle() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Ok{};
    }

    /// The window loses focus (the application goes to the background) or gets it back;
    /// frames run on meanwhile, as the desktop loop keeps polling while away.
    static Status focus(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        if (w.size() != 2 || (w[1] != "lost" && w[1] != "back")) return Status::failure("focus needs lost or back");
        setAway(s.app_, w[1] == "lost");
        return Ok{};
    }

    /// "tap X Y": a click at a point of the 1280x720 screen, wherever it lands; "tap CLASS.FIELD"
    /// the button that field holds.
    static Status tap(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        double x = 0, y = 0;
        if (w.size() == 3 && script::parseNumber(w[1], x) && script::parseNumber(w[2], y)) {
            Vec2 at{static_cast<float>(x), static_cast<float>(y)};
            if (s.window_) pushClick(at);
            else s.pendingTaps_.push_back(at);
            return Ok{};
        }
        return s.press(w, 0, false);
    }

    /// "drop FILE": a file dropped on the window, as the window hands it over.
    static Status drop(ScriptRunner& s, const ScriptLine& line) {
        if (line.words.size() < 2) return Status::failure("drop needs a file");
        (void)ReplayMenu::raceFile(engine(s), line.rest);
        return Ok{};
    }

    /// "touch X Y" or "touch OP [ARG]": a finger's tap, as a touch screen reports it; only the
    /// window has fingers.
    static Status touch(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        if (!s.window_) return Status::failure("touch needs the window loop (passes RATE first)");
        double x = 0, y = 0;
        if (w.size() == 3 && script::parseNumber(w[1], x) && script::parseNumber(w[2], y)) {
            pushTouch({static_cast<float>(x), static_cast<float>(y)});
            return Ok{};
        }
        std::vector<std::string> asPress = w;
        asPress[0] = "press";
        s.touching_ = true;
        Status pressed = s.press(asPress, 0, false);
        s.touching_ = false;
        return pressed;
    }

    static Status passes(ScriptRunner& s, const ScriptLine& line) { return s.passes(line.words); }

    /// "pass N": N passes of the window loop, however many frames they owe (none, or some).
    static Status pass(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        Engine& e = engine(s);
        long n = 0;
        if (!s.window_) return Status::failure("pass needs the window loop (passes RATE first)");
        if (w.size() != 2 || !script::parseLong(w[1], n) || n < 0 || n > kMaxFramesPerCommand)
            return Status::failure("pass needs a count");
        long before = s.window_->frames();
        for (long i = 0; i < n && !e.quitRequested(); ++i) {
            s.passClock_ += s.passSeconds_;
            if (!s.window_->pass()) e.requestQuit();
        }
        s.frames_ += s.window_->frames() - before;
        return Ok{};
    }

    static Status type(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        if (w.size() < 2) return Status::failure("type needs CLASS.FIELD TEXT");
        auto v = queryField(engine(s), w[1]);
        if (!v) return Status::failure(v.error());
        GameObject* o = objectOf(*v);
        auto* field = o ? o->getComponent<InputField>() : nullptr;
        if (!field) return Status::failure(w[1] + " is not an input field");
        field->setText(line.rest.size() > w[1].size() ? line.rest.substr(w[1].size() + 1) : "");
        return Ok{};
    }

    /// "clock ARG" moves the device clock; "suspend +N…" goes to the background for that long.
    static Status clock(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        if (w.size() != 2) return Status::failure(w[0] + " needs one argument");
        return s.moveClock(w[1], w[0] == "suspend");
    }

    static Status ads(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        if (w.size() != 2 || (w[1] != "earn" && w[1] != "skip" && w[1] != "none"))
            return Status::failure("ads needs earn, skip or none");
        if (s.app_.hooks.adsOutcome) s.app_.hooks.adsOutcome(w[1]);
        return Ok{};
    }

    static Status prefsSet(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        PrefStore& prefs = engine(s).prefs();
        if (w.size() < 4) return Status::failure("prefs-set needs KEY int|float|text VALUE");
        std::string value = afterWords(line.rest, 2);
        if (w[2] == "int") {
            int v = 0;
            if (!parseInt32(value, v)) return Status::failure("prefs-set: \"" + value + "\" is not a 32-bit int");
            prefs.setInt(w[1], v);
        } else if (w[2] == "float") {
            char* end = nullptr;
            float f = std::strtof(value.c_str(), &end);
            if (value.empty() || *end || !std::isfinite(f))
                return Status::failure("prefs-set: \"" + value + "\" is not a finite float");
            prefs.setFloat(w[1], f);
        } else if (w[2] == "text") {
            prefs.setString(w[1], value);
        } else {
            return Status::failure("prefs-set type must be int, float or text");
        }
        return prefs.commit();
    }

    static Status set(ScriptRunner&, const ScriptLine& line) {
        const auto& w = line.words;
        if (w.size() != 4 || w[1] != "static") return Status::failure("set static CLASS.FIELD VALUE");
        return setStatic(w[2], w[3]);
    }

    static Status print(ScriptRunner& s, const ScriptLine& line) { return s.print(line); }

    static Status screenshot(ScriptRunner& s, const ScriptLine& line) {
        const auto& w = line.words;
        Engine& e = engine(s);
        if (w.size() != 2) return Status::failure("screenshot needs a file name");
        if (!e.renderer()) return Status::failure("no renderer in this session");
        if (!s.writesFiles) return Status::failure("this session writes no files");
        e.render();
        if (!e.renderer()->capturePng(w[1])) return Status::failure("cannot write " + w[1]);
        return Ok{};
    }

    static Status quit(ScriptRunner& s, const ScriptLine&) {
        s.quit_ = true;
        return Ok{};
    }
};

const ScriptCommands::Command ScriptCommands::kCommands[] = {
    {"load", load},
    {"frames", frames},
    {"seconds", frames},
    {"press", press},
    {"check", check},
    {"try", tryPress},
    {"replay", replay},
    {"key", key},
    {"wait", wait},
    {"focus", focus},
    {"tap", tap},
    {"drop", drop},
    {"touch", touch},
    {"passes", passes},
    {"pass", pass},
    {"type", type},
    {"clock", clock},
    {"suspend", clock},
    {"ads", ads},
    {"prefs-set", prefsSet},
    {"set", set},
    {"print", print},
    {"screenshot", screenshot},
    {"quit", quit},
};

Status ScriptRunner::execute(const ScriptLine& line) {
    const std::string& cmd = line.words[0];
    for (const auto& c : ScriptCommands::kCommands)
        if (cmd == c.name) return c.run(*this, line);
    return Status::failure("unknown command \"" + cmd + "\"");
}

}  // namespace puka
