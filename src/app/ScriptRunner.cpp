#include "app/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "app/Signals.h"
#include "engine/Audio.h"
#include "engine/Query.h"
#include "engine/TypeRegistry.h"
#include "engine/UI.h"
#include "replay/ReplayMenu.h"
#include "replay/ReplayPlayer.h"
#include "profile/Profile.h"
#include "services/OnlineBoardService.h"

namespace puka {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr long kMaxFramesPerCommand = 60L * 60 * 60 * 24;  // a day of frames; more is a typo

bool parseLong(const std::string& s, long& out) {
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && !*end;
}

bool parseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && !*end && std::isfinite(out);
}

/// "+2h", "-30m", "+45s" -> seconds.
bool parseOffset(const std::string& s, double& seconds) {
    if (s.size() < 3 || (s[0] != '+' && s[0] != '-')) return false;
    char unit = s.back();
    long n = 0;
    if (!parseLong(s.substr(1, s.size() - 2), n) || n < 0) return false;
    double mult = unit == 'h' ? 3600 : unit == 'm' ? 60 : unit == 's' ? 1 : 0;
    if (mult == 0) return false;
    seconds = (s[0] == '-' ? -1.0 : 1.0) * static_cast<double>(n) * mult;
    return true;
}

std::string prefText(const PrefStore& p, const std::string& key) {
    auto v = p.raw(key);
    if (!v) return "<absent>";
    if (auto* i = std::get_if<std::int32_t>(&*v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&*v)) return formatFloat(*f);
    return std::get<std::string>(*v);
}

/// Every stored key as one JSON object on one line (texts escaped), in key order.
std::string allPrefsText(const PrefStore& p) {
    nlohmann::json all = nlohmann::json::object();
    for (const auto& [key, v] : p.all()) std::visit([&, k = &key](const auto& x) { all[*k] = x; }, v);
    return all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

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

/// "Canvas/Panel/Child", or "<none>".
std::string pathOf(const GameObject* o) {
    if (!o) return "<none>";
    std::string path = o->name;
    for (const GameObject* p = o->parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

std::string join(const std::vector<std::string>& v, const char* sep) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? sep : "") + v[i];
    return out;
}

/// "music:0.7 ambience:0.5 …": each opened channel's category and the volume it is heard at (to 1 %).
std::string audioLevels(const AudioBackend& a) {
    std::vector<std::string> parts;
    for (int ch : a.channels()) {
        // "effects:0.5", and "effects:0.5@-0.2" for a channel placed off the middle.
        std::string part = std::string(audioCategoryName(*a.channelCategory(ch))) + ":" +
                           formatFloat(std::round(a.masterVolume() * a.channelVolume(ch) * 100) / 100);
        if (float pan = std::round(a.pan(ch) * 100) / 100; pan != 0) part += "@" + formatFloat(pan);
        parts.push_back(part);
    }
    return join(parts, " ");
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

std::vector<ScriptLine> parseScript(const std::string& text) {
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        ++n;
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
        std::size_t gap = raw.find_first_of(" \t", start);
        if (gap != std::string::npos) {
            std::size_t restStart = raw.find_first_not_of(" \t", gap);
            if (restStart != std::string::npos) line.rest = raw.substr(restStart);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

int ScriptRunner::run(const std::vector<ScriptLine>& lines, std::ostream& err) {
    for (const auto& line : lines) {
        auto s = execute(line);
        out_.flush();
        if (!s) {
            err << "script line " << line.number << ": " << s.error() << "\n";
            return 2;
        }
        if (quitSignal()) app_.engine->requestQuit();
        if (quit_ || app_.engine->quitRequested()) break;
    }
    return 0;
}

void ScriptRunner::advanceFrame() {
    InputFrame in;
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
    guard_.afterFrame(*app_.engine, app_.player && app_.player->active());
    if (quitSignal()) app_.engine->requestQuit();
}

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
        b = reachableButton(e, w[from + 1], hasArg ? &a : nullptr);
        what = "operation " + w[from + 1] + (hasArg ? " " + w[from + 2] : "");
    } else {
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
    if (!parseLong(w[2], n) || n < 0) return Status::failure("press any needs a number of 0 or more");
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

const ReplayPlayer* ScriptRunner::watched() const { return app_.player && app_.player->active() ? app_.player : nullptr; }

std::string ScriptRunner::replayState() const {
    const ReplayPlayer* p = watched();
    if (!p) return "none";
    if (!p->done()) {
        std::string state = p->paused() ? "paused" : "playing";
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
    if (w.size() != 2 || !parseLong(w[1], rate) || rate < 1 || rate > kMaxPassRate)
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

Status ScriptRunner::moveClock(const std::string& arg, bool suspend) {
    FakeClock* clock = app_.scriptedClock;
    if (!clock) return Status::failure("the device clock is not scripted in this session");
    double secs = 0;
    if (suspend) {
        if (!parseOffset(arg, secs) || secs < 0) return Status::failure("suspend needs +Nh, +Nm or +Ns");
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
    auto* recorded = dynamic_cast<RecordingAudio*>(&app_.engine->audio());
    if (!recorded) return clips;
    for (; soundsSeen_ < recorded->events.size(); ++soundsSeen_)
        if (!recorded->events[soundsSeen_].clip.empty()) clips.push_back(recorded->events[soundsSeen_].clip);
    return clips;
}

Status ScriptRunner::print(const ScriptLine& line) {
    const auto& w = line.words;
    Engine& e = *app_.engine;
    if (w.size() < 2) return Status::failure("print needs something to print");
    std::string expr = line.rest;
    std::string value;
    const std::string& what = w[1];
    auto needArg = [&]() { return w.size() >= 3; };
    if (what == "scene") value = e.sceneName();
    else if (what == "cues") value = join(e.takeCues(), " ");
    else if (what == "sounds") value = join(takeSounds(), " ");
    else if (what == "log") value = join(e.log().takeNew(), "\n");
    else if (what == "banner") value = e.currentBanner();
    else if (what == "replay" && w.size() == 2) value = replayState();
    else if (what == "replay" && w.size() == 3 && w[2] == "markers") {
        // The timeline's markers as "hit@FRAME skill@FRAME streak@FRAME".
        const ReplayPlayer* p = watched();
        std::vector<std::string> marks;
        static const char* const kNames[] = {"hit", "skill", "streak"};
        if (p)
            for (const RunMarker& m : p->recording().markers)
                marks.push_back(std::string(kNames[static_cast<int>(m.kind)]) + "@" + std::to_string(m.frame));
        value = p ? join(marks, " ") : "none";
    }
    else if (what == "replay" && w.size() == 3 && (w[2] == "speed" || w[2] == "frame" || w[2] == "end")) {
        // The viewer's speed ("2x"), the frames played of the recording's ("120/1440"), or its
        // end card's lines ("GAME OVER | Your time  2.9 s | ...", none before the end).
        const ReplayPlayer* p = watched();
        if (!p) value = "none";
        else if (w[2] == "speed") value = std::to_string(p->speed()) + "x";
        else if (w[2] == "end") value = p->endLines().empty() ? "none" : join(p->endLines(), " | ");
        else value = std::to_string(p->framesPlayed()) + "/" + std::to_string(p->recording().frames);
    }
    else if (what == "replay" && w.size() == 3 && w[2] == "moments") {
        // The moments the viewer keeps to seek from and the seeks that went from one:
        // "12 kept, 3 seeks from them".
        const ReplayPlayer* p = watched();
        value = p ? std::to_string(p->momentFrames().size()) + " kept, " + std::to_string(p->seeksFromMoments()) +
                        " seeks from them"
                  : "none";
    }
    else if (what == "replay") return Status::failure("print replay takes nothing, speed, frame, end, markers or moments");
    else if (what == "prefs") value = allPrefsText(e.prefs());
    else if (what == "profile") {
        // Read from the store into the game first, as the menu's start does; a replay still
        // playing is left first, so the player's own store and profile are back.
        if (app_.player && app_.player->active()) app_.player->stop(e);
        (void)Profile::load(e.prefs());
        value = Profile::savedText();
        std::replace(value.begin(), value.end(), '\n', ' ');
    }
    else if (what == "audio") value = audioLevels(e.audio());
    else if (what == "input") value = std::to_string(tally_.taps) + " taps " + std::to_string(tally_.keys) + " keys";
    else if (what == "framerate") value = std::to_string(e.time().pacedFrameRate());
    else if (what == "focus") {
        Button* f = e.focus().focused(e);
        value = f ? f->gameObject().name : "<none>";
    }
    else if (what == "ring") {
        auto r = e.focusRing();
        value = r ? formatFloat(r->x) + " " + formatFloat(r->y) + " " + formatFloat(r->w) + " " + formatFloat(r->h) : "<none>";
    }
    else if (what == "notifications") value = app_.hooks.notifications ? app_.hooks.notifications() : "";
    else if (what == "leaderboard") value = app_.hooks.leaderboard ? app_.hooks.leaderboard() : "";
    else if (what == "achievements") value = app_.hooks.achievements ? app_.hooks.achievements() : "";
    else if (what == "timers") value = app_.hooks.timers ? app_.hooks.timers() : "<none>";
    else if (!needArg()) return Status::failure("print " + what + " needs an argument");
    else if (what == "drawn") {
        double x = 0, y = 0;
        if (w.size() != 4 || !parseNumber(w[2], x) || !parseNumber(w[3], y)) return Status::failure("print drawn needs X Y");
        value = pathOf(e.drawnAt({static_cast<float>(x), static_cast<float>(y)}));
    }
    else if (what == "pref") value = prefText(e.prefs(), w[2]);
    else if (what == "static") {
        auto v = queryStatic(w[2]);
        if (!v) return Status::failure(v.error());
        value = formatValue(e, *v);
    } else if (what == "rect") {
        // Where that object is on the 1280x720 screen: "X Y W H".
        auto v = queryField(e, w[2]);
        if (!v) return Status::failure(v.error());
        GameObject* o = objectOf(*v);
        auto* rt = o ? o->getComponent<RectTransform>() : nullptr;
        if (!rt) return Status::failure(w[2] + " has no place on the screen");
        Rect r = rt->screenRect();
        value = formatFloat(r.x) + " " + formatFloat(r.y) + " " + formatFloat(r.w) + " " + formatFloat(r.h);
    } else if (what == "text" || what == "active" || what == "interactable" || what == "fill") {
        // CLASS.FIELD/Child/Path: an object inside the one the field holds (a hint on a panel).
        std::size_t cut = w[2].find('/');
        auto v = queryField(e, w[2].substr(0, cut));
        if (!v) return Status::failure(v.error());
        if (cut != std::string::npos) {
            GameObject* holder = objectOf(*v);
            GameObject* inner = holder ? holder->find(w[2].substr(cut + 1)) : nullptr;
            if (!inner) return Status::failure("no " + w[2].substr(cut + 1) + " inside " + w[2].substr(0, cut));
            v = FieldValue{inner};
        }
        GameObject* o = objectOf(*v);
        if (what == "text") value = formatValue(e, *v);
        else if (what == "active") value = o && o->activeInHierarchy() ? "true" : "false";
        else if (what == "interactable") {
            Button* b = o ? o->getComponent<Button>() : nullptr;
            value = b && b->interactable ? "true" : "false";
        } else {
            Image* img = o ? o->getComponent<Image>() : nullptr;
            value = img ? formatFloat(img->fillAmount) : "";
        }
    } else {
        return Status::failure("unknown print \"" + what + "\"");
    }
    out_ << expr << " = " << value << "\n";
    return Ok{};
}

Status ScriptRunner::execute(const ScriptLine& line) {
    const auto& w = line.words;
    const std::string& cmd = w[0];
    Engine& e = *app_.engine;
    long n = 0;
    if (cmd == "load") {
        if (w.size() != 2) return Status::failure("load needs a scene name");
        return e.loadSceneNow(w[1]);
    }
    if (cmd == "frames" || cmd == "seconds") {
        if (w.size() != 2) return Status::failure(cmd + " needs a number");
        if (cmd == "frames" && !parseLong(w[1], n)) return Status::failure("frames: \"" + w[1] + "\" is not a number");
        if (cmd == "seconds") {
            char* end = nullptr;
            double s = std::strtod(w[1].c_str(), &end);
            if (*end || !(s >= 0)) return Status::failure("seconds: \"" + w[1] + "\" is not a number");
            if (s * 60 > static_cast<double>(kMaxFramesPerCommand)) return Status::failure("frame count out of range");
            n = static_cast<long>(std::ceil(s * 60 - 1e-9));
        }
        if (n < 0 || n > kMaxFramesPerCommand) return Status::failure("frame count out of range");
        if (frameBudget >= 0 && n > frameBudget - frames_) return Status::failure("the session's frame budget is spent");
        if (window_) windowFrames(n);
        else
            for (long i = 0; i < n && !e.quitRequested(); ++i) advanceFrame();
        return Ok{};
    }
    if (cmd == "press" && w.size() == 3 && w[1] == "any") return pressAny(w);
    if (cmd == "press") return press(w, 0, false);
    if (cmd == "check") {
        if (w.size() != 1) return Status::failure("check takes no argument");
        auto s = guard_.check(e, app_.player && app_.player->active());
        return s ? s : Status::failure("check: " + s.error());
    }
    if (cmd == "try") {
        if (w.size() < 3 || (w[1] != "press" && w[1] != "tap")) return Status::failure("try needs press or tap");
        return press(w, 1, true);
    }
    if (cmd == "replay") {
        // The viewer's controls, for a watch begun by a button (it begins before the next frame).
        ReplayPlayer* p = app_.player;
        if (p) p->beginRequested(e);
        if (!p || !p->active()) return Status::failure("replay: no replay is playing");
        if (w.size() == 3 && w[1] == "speed" && parseLong(w[2], n) && (n == 1 || n == 2 || n == 4)) {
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
    if (cmd == "key") {
        if (w.size() != 2) return Status::failure("key needs a key name (space, escape, enter, up, P, pad:a, …)");
        if (!window_) pendingKeys_.push_back(keyName(w[1]));
        else if (!pushKey(keyName(w[1]))) return Status::failure("key: \"" + w[1] + "\" is no key the window knows");
        return Ok{};
    }
    if (cmd == "wait") {
        // "wait board SECONDS": until the online board's thread has nothing left to do (the
        // network is on its own clock, not the frames'), for at most SECONDS of real time.
        double limit = 0;
        if (w.size() != 3 || w[1] != "board" || !parseNumber(w[2], limit) || limit < 0 || limit > 120)
            return Status::failure("wait needs board and a number of seconds up to 120");
        auto* board = e.services().find<OnlineBoardService>();
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (board && !board->idle() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Ok{};
    }
    if (cmd == "focus") {
        // The window loses focus (the application goes to the background) or gets it back;
        // frames run on meanwhile, as the desktop loop keeps polling while away.
        if (w.size() != 2 || (w[1] != "lost" && w[1] != "back")) return Status::failure("focus needs lost or back");
        setAway(app_, w[1] == "lost");
        return Ok{};
    }
    if (cmd == "tap") {
        // "tap X Y": a click at a point of the 1280x720 screen, wherever it lands.
        double x = 0, y = 0;
        if (w.size() == 3 && parseNumber(w[1], x) && parseNumber(w[2], y)) {
            Vec2 at{static_cast<float>(x), static_cast<float>(y)};
            if (window_) pushClick(at);
            else pendingTaps_.push_back(at);
            return Ok{};
        }
        return press(w, 0, false);
    }
    if (cmd == "drop") {
        // "drop FILE": a file dropped on the window, as the window hands it over.
        if (w.size() < 2) return Status::failure("drop needs a file");
        (void)ReplayMenu::raceFile(e, line.rest);
        return Ok{};
    }
    if (cmd == "touch") {
        // "touch X Y" or "touch OP [ARG]": a finger's tap, as a touch screen reports it; only
        // the window has fingers.
        if (!window_) return Status::failure("touch needs the window loop (passes RATE first)");
        double x = 0, y = 0;
        if (w.size() == 3 && parseNumber(w[1], x) && parseNumber(w[2], y)) {
            pushTouch({static_cast<float>(x), static_cast<float>(y)});
            return Ok{};
        }
        std::vector<std::string> asPress = w;
        asPress[0] = "press";
        touching_ = true;
        Status s = press(asPress, 0, false);
        touching_ = false;
        return s;
    }
    if (cmd == "passes") return passes(w);
    if (cmd == "pass") {
        // "pass N": N passes of the window loop, however many frames they owe (none, or some).
        if (!window_) return Status::failure("pass needs the window loop (passes RATE first)");
        if (w.size() != 2 || !parseLong(w[1], n) || n < 0 || n > kMaxFramesPerCommand) return Status::failure("pass needs a count");
        long before = window_->frames();
        for (long i = 0; i < n && !e.quitRequested(); ++i) {
            passClock_ += passSeconds_;
            if (!window_->pass()) e.requestQuit();
        }
        frames_ += window_->frames() - before;
        return Ok{};
    }
    if (cmd == "type") {
        if (w.size() < 2) return Status::failure("type needs CLASS.FIELD TEXT");
        auto v = queryField(e, w[1]);
        if (!v) return Status::failure(v.error());
        GameObject* o = objectOf(*v);
        auto* field = o ? o->getComponent<InputField>() : nullptr;
        if (!field) return Status::failure(w[1] + " is not an input field");
        std::string text = line.rest.size() > w[1].size() ? line.rest.substr(w[1].size() + 1) : "";
        field->setText(text);
        return Ok{};
    }
    if (cmd == "clock" || cmd == "suspend") {
        if (w.size() != 2) return Status::failure(cmd + " needs one argument");
        return moveClock(w[1], cmd == "suspend");
    }
    if (cmd == "ads") {
        if (w.size() != 2 || (w[1] != "earn" && w[1] != "skip" && w[1] != "none"))
            return Status::failure("ads needs earn, skip or none");
        if (app_.hooks.adsOutcome) app_.hooks.adsOutcome(w[1]);
        return Ok{};
    }
    if (cmd == "prefs-set") {
        if (w.size() < 4) return Status::failure("prefs-set needs KEY int|float|text VALUE");
        std::string value = afterWords(line.rest, 2);
        if (w[2] == "int") {
            int v = 0;
            if (!parseInt32(value, v)) return Status::failure("prefs-set: \"" + value + "\" is not a 32-bit int");
            e.prefs().setInt(w[1], v);
        } else if (w[2] == "float") {
            char* end = nullptr;
            float f = std::strtof(value.c_str(), &end);
            if (value.empty() || *end || !std::isfinite(f))
                return Status::failure("prefs-set: \"" + value + "\" is not a finite float");
            e.prefs().setFloat(w[1], f);
        } else if (w[2] == "text") {
            e.prefs().setString(w[1], value);
        } else {
            return Status::failure("prefs-set type must be int, float or text");
        }
        return e.prefs().commit();
    }
    if (cmd == "set") {
        if (w.size() != 4 || w[1] != "static") return Status::failure("set static CLASS.FIELD VALUE");
        return setStatic(w[2], w[3]);
    }
    if (cmd == "print") return print(line);
    if (cmd == "screenshot") {
        if (w.size() != 2) return Status::failure("screenshot needs a file name");
        if (!e.renderer()) return Status::failure("no renderer in this session");
        if (!writesFiles) return Status::failure("this session writes no files");
        e.render();
        if (!e.renderer()->capturePng(w[1])) return Status::failure("cannot write " + w[1]);
        return Ok{};
    }
    if (cmd == "quit") {
        quit_ = true;
        return Ok{};
    }
    return Status::failure("unknown command \"" + cmd + "\"");
}

}  // namespace puka
